// Drives every conversion routine with random texts, C values, buffer
// lengths and offsets. The routines must never write outside the buffers
// they were given (the sanitizers watch) and must answer one of their codes.
#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "convert/ConversionContext.h"
#include "convert/Converters.h"
#include "handles/OdbcDesc.h"

namespace {

const SQLSMALLINT cTypes[] = {SQL_C_TINYINT, SQL_C_STINYINT, SQL_C_UTINYINT, SQL_C_SHORT,
                              SQL_C_USHORT, SQL_C_LONG, SQL_C_ULONG, SQL_C_SBIGINT,
                              SQL_C_UBIGINT, SQL_C_NUMERIC, 3, SQL_C_FLOAT, SQL_C_DOUBLE,
                              SQL_C_WCHAR, SQL_C_CHAR, SQL_C_DATE, SQL_C_TYPE_TIME,
                              SQL_C_TYPE_TIMESTAMP, SQL_C_INTERVAL_DAY, SQL_C_INTERVAL_SECOND,
                              SQL_C_BINARY};
const SQLSMALLINT sqlTypes[] = {SQL_INTEGER, SQL_SMALLINT, SQL_DOUBLE, SQL_VARCHAR,
                                SQL_TYPE_DATE, SQL_TYPE_TIMESTAMP, SQL_INTERVAL_DAY,
                                SQL_INTERVAL_SECOND, SQL_DATE, SQL_TIMESTAMP, SQL_CHAR};

// Reads the fuzzer's bytes in order; zeros once they run out.
struct Input {
    const uint8_t *data;
    size_t size;
    uint8_t byte() { return size ? (--size, *data++) : 0; }
    template <class T>
    T pick(const T *values, size_t count) { return values[byte() % count]; }
};

bool known(SQLRETURN answer)
{
    return answer == SQL_SUCCESS || answer == SQL_SUCCESS_WITH_INFO || answer == SQL_ERROR ||
           answer == SQL_NO_DATA;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in{data, size};
    OdbcDesc sink(nullptr, OdbcDesc::applicationKind);
    ConversionContext context(&sink);
    SQLULEN rows = in.byte() % 3;
    context.rowsFetched = &rows;
    context.inTransfer = in.byte() & 1;
    bool column = in.byte() & 1;
    SQLSMALLINT cType = in.pick(cTypes, sizeof cTypes / sizeof cTypes[0]);
    SQLSMALLINT sqlType = in.pick(sqlTypes, sizeof sqlTypes / sizeof sqlTypes[0]);
    SQLSMALLINT appScale = static_cast<int8_t>(in.byte()) % 40;
    SQLSMALLINT impScale = static_cast<int8_t>(in.byte()) % 40;
    // The application's buffer: its length as declared, and as large as declared.
    SQLLEN declared = static_cast<int8_t>(in.byte());
    size_t capacity = declared > 0 ? static_cast<size_t>(declared) : 0;
    // Fixed-size C types write their whole structure whatever the length.
    capacity = capacity < 32 ? 32 : capacity;
    SQLLEN offset = in.byte() % 8;

    DescRecord application, implementation;
    implementation.implementation = true;
    application.type = (in.byte() & 7) == 0 ? SQL_VARCHAR : cType;
    application.conciseType = cType;
    application.scale = appScale;
    implementation.setConciseType(sqlType);
    implementation.scale = impScale;
    implementation.precision = in.byte();

    std::vector<unsigned char> appBuffer(capacity + 8, 0);
    SQLLEN appIndicator[2] = {0, 0};
    SQLLEN appLength = SQL_NTS;

    if (column) {
        // The rest of the input is the result text.
        std::vector<char16_t> text(in.size / 2 + 1, 0);
        std::memcpy(text.data(), in.data, (in.size / 2) * 2);
        SQLLEN length = static_cast<SQLLEN>(in.size / 2);
        if (length == 1 && text[0] == 0xFFFF)
            length = SQL_NULL_DATA;
        implementation.dataPtr = text.data();
        implementation.indicatorPtr = &length;
        application.octetLength = declared;
        application.dataPtr = appBuffer.data();
        application.indicatorPtr = appIndicator;
        context.setTargetOffsets(&offset, &offset);
        Converter converter = selectConverter(implementation, application);
        for (int call = 0; call < 3; ++call)
            if (!known(converter(context, implementation, application)))
                std::abort();
    } else {
        // The rest of the input is the application's value; the work buffer
        // has room for `room` characters and a terminator.
        std::vector<unsigned char> value(in.data, in.data + in.size);
        value.resize(value.size() + 64, 0);  // fixed-size values read their whole structure
        SQLLEN room = in.size % 64;
        std::vector<char16_t> work(static_cast<size_t>(room) + 1, 0);
        SQLLEN written = 0;
        appLength = in.size % 5 == 0 ? SQL_NTS : static_cast<SQLLEN>(in.size);
        application.dataPtr = value.data();
        application.indicatorPtr = &appLength;
        application.octetLengthPtr = &appLength;
        application.octetLength = static_cast<SQLLEN>(in.size);
        implementation.length = static_cast<SQLULEN>(room);
        implementation.dataPtr = work.data();
        implementation.indicatorPtr = &written;
        Converter converter = selectConverter(application, implementation);
        if (!known(converter(context, application, implementation)))
            std::abort();
        if (written > room)
            std::abort();
    }
    return 0;
}
