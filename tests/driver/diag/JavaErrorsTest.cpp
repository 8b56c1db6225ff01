// Java exceptions arriving at a handle method: one mapping turns each into a
// record, reading state and code only from the client's DatabaseException.
#include <gtest/gtest.h>

#include <sql.h>

#include "diag/JavaErrors.h"
#include "handles/OdbcObject.h"
#include "QOTString.h"
#include "TestText.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_DatabaseException.h"
#include "java/lang/J_java_lang_Throwable.h"

namespace {

struct Handle : OdbcObject {};

TEST(JavaErrors, DatabaseExceptionGivesItsStateCodeAndMessage)
{
    J_com_orvex_qv_dbc_base_database_DatabaseException database(
        QOTString(u"Table NOPE not found"), QOTString(u"42S02"), 7);
    // The database exception is handed over as a plain Throwable through its jobject.
    // handleException must still find the state and code.
    J_java_lang_Throwable thrown(static_cast<_jobject *>(database));

    Handle handle;
    // handleException answers SQL_ERROR and leaves one record holding the exception's state,
    // native code and message.
    EXPECT_EQ(SQL_ERROR, handle.handleException(thrown));
    ASSERT_EQ(1u, handle.records().size());
    const ErrorRecord &record = handle.records()[0];
    EXPECT_EQ("42S02", narrow(record.sqlState.getString()));
    EXPECT_EQ(7, record.nativeError);
    EXPECT_EQ("Table NOPE not found", narrow(record.message.getString()));
}

TEST(JavaErrors, OtherThrowablesAreGeneralErrorsWithTheirMessage)
{
    // getSQLState on an object of another class would crash the virtual
    // machine: the class is checked first.
    J_java_lang_Throwable plain(QOTString(u"something broke"));
    // A Throwable that is not a DatabaseException gives HY000, native code 0 and its own message.
    JavaFailure failure = describeJavaException(plain);
    EXPECT_EQ("HY000", narrow(failure.state.getString()));
    EXPECT_EQ(0, failure.nativeError);
    EXPECT_EQ("something broke", narrow(failure.message.getString()));
}

TEST(JavaErrors, ThrowableWithoutMessageGivesAnEmptyMessage)
{
    // With no message, the text is empty and the state is still HY000.
    J_java_lang_Throwable silent;
    JavaFailure failure = describeJavaException(silent);
    EXPECT_EQ("HY000", narrow(failure.state.getString()));
    EXPECT_EQ("", narrow(failure.message.getString()));
}

TEST(JavaErrors, CaughtInAHandleMethodThroughTheFunnel)
{
    Handle handle;
    // run catches the thrown Java exception and records its state and native code as
    // handleException does.
    SQLRETURN code = handle.run([]() -> SQLRETURN {
        throw J_com_orvex_qv_dbc_base_database_DatabaseException(
            QOTString(u"Invalid password"), QOTString(u"28000"), 1045);
    });
    EXPECT_EQ(SQL_ERROR, code);
    ASSERT_EQ(1u, handle.records().size());
    EXPECT_EQ("28000", narrow(handle.records()[0].sqlState.getString()));
    EXPECT_EQ(1045, handle.records()[0].nativeError);
}

}  // namespace
