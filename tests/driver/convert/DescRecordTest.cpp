// Descriptor records on the core: growth of the record array, copying and
// the bookmark description.
#include <gtest/gtest.h>

#include "handles/OdbcDesc.h"

namespace {

// The expected capacities trace the growth rule. Asking for record 0 on an empty ARD gives room
// for 20 while count stays 0. Asking for 25 with the second argument true gives 45, which is 20
// past the index. Asking for 50 with it false gives exactly 51, with no spare room.
TEST(DescRecords, GrowAndCount)
{
    OdbcDesc ard(nullptr, OdbcDesc::ardKind);
    ard.getRecord(0, true);
    EXPECT_EQ(20, ard.capacity());
    EXPECT_EQ(0, ard.count);
    ard.getRecord(25, true);
    EXPECT_EQ(45, ard.capacity());
    EXPECT_EQ(25, ard.count);
    ard.getRecord(50, false);
    EXPECT_EQ(51, ard.capacity());
    EXPECT_EQ(50, ard.count);
    // Record 3 lies below count but was never asked for, so findRecord gives null; record 25 was
    // asked for and is found.
    EXPECT_EQ(nullptr, ard.findRecord(3));
    EXPECT_NE(nullptr, ard.findRecord(25));
    ard.freeRecords();
    EXPECT_EQ(0, ard.capacity());
    EXPECT_EQ(0, ard.count);
    // Both -1 and 40000 are refused with OdbcError, here through the default second argument.
    EXPECT_THROW(ard.getRecord(-1), OdbcError);
    EXPECT_THROW(ard.getRecord(40000), OdbcError);
}

// IRD records are marked as implementation records and APD records are not. A fresh IRD starts
// with recordsValid false, while a fresh APD starts with it true.
TEST(DescRecords, ImplementationFlagByKind)
{
    OdbcDesc ird(nullptr, OdbcDesc::irdKind), apd(nullptr, OdbcDesc::apdKind);
    EXPECT_TRUE(ird.getRecord(1)->implementation);
    EXPECT_FALSE(apd.getRecord(1)->implementation);
    EXPECT_FALSE(ird.recordsValid);
    EXPECT_TRUE(apd.recordsValid);
}

// A null source is refused with false. In a copy, a concise type of SQL_C_DEFAULT gives way to the
// source's type, and the indicator pointer lands in octetLengthPtr. The name, the output parameter
// type and the ready flag are not carried over: the target keeps an empty name, SQL_PARAM_INPUT
// and ready false.
TEST(DescRecords, CopyFromRules)
{
    DescRecord from, to;
    EXPECT_FALSE(to.copyFrom(nullptr));
    from.type = SQL_INTEGER;
    from.conciseType = SQL_C_DEFAULT;
    SQLLEN word = 0;
    from.indicatorPtr = &word;
    from.name = u"kept apart";
    from.parameterType = SQL_PARAM_OUTPUT;
    from.ready = true;
    EXPECT_TRUE(to.copyFrom(&from));
    EXPECT_EQ(SQL_INTEGER, to.conciseType);
    EXPECT_EQ(&word, to.octetLengthPtr);
    EXPECT_TRUE(to.name.IsEmpty());
    EXPECT_EQ(SQL_PARAM_INPUT, to.parameterType);
    EXPECT_FALSE(to.ready);
}

// The IRD record gives the type and precision, but every buffer the application bound stays as it
// set it: data pointer, indicator pointer, octet length pointer and octet length.
TEST(DescRecords, DescriptionKeepsTheApplicationsBuffer)
{
    DescRecord ird, ard;
    SQLLEN irdWord = 0, ardWord = 0;
    char buffer[10];
    ird.setConciseType(SQL_VARCHAR);
    ird.length = 100;
    ird.precision = 50;
    ird.indicatorPtr = &irdWord;
    ard.dataPtr = buffer;
    ard.indicatorPtr = &ardWord;
    ard.octetLengthPtr = &ardWord;
    ard.octetLength = sizeof buffer;
    ird.copyDescriptionTo(ard);
    EXPECT_EQ(SQL_VARCHAR, ard.type);
    EXPECT_EQ(50, ard.precision);
    EXPECT_EQ(buffer, ard.dataPtr);
    EXPECT_EQ(&ardWord, ard.indicatorPtr);
    EXPECT_EQ(&ardWord, ard.octetLengthPtr);
    EXPECT_EQ((SQLLEN)sizeof buffer, ard.octetLength);
}

// The expected values after reset are display size 8, octet length 4, precision 4 and unnamed 1.
// The label is cleared, while baseColumnName survives the reset.
TEST(DescRecords, BookmarkDescription)
{
    DescRecord record;
    record.baseColumnName = u"base";
    record.label = u"label";
    record.reset();
    EXPECT_EQ(8, record.displaySize);
    EXPECT_EQ(4, record.octetLength);
    EXPECT_EQ(4, record.precision);
    EXPECT_EQ(1, record.unnamed);
    EXPECT_TRUE(record.label.IsEmpty());
    EXPECT_TRUE(record.baseColumnName == u"base");
}

// The record pointer is kept across invalidateRecords, so the test sees the same record lose its
// ready flag and its positionRow. The descriptor's recordsValid drops to false as well.
TEST(DescRecords, Invalidate)
{
    OdbcDesc ird(nullptr, OdbcDesc::irdKind);
    DescRecord *record = ird.getRecord(2);
    record->ready = true;
    record->positionRow = 7;
    ird.recordsValid = true;
    ird.invalidateRecords();
    EXPECT_FALSE(record->ready);
    EXPECT_EQ(0u, record->positionRow);
    EXPECT_FALSE(ird.recordsValid);
}

}  // namespace
