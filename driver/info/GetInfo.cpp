// SQLGetInfo: finds the type's row, works out a connected handle's answer
// from the row's source and writes it with the writer of the row's kind.
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "diag/JavaErrors.h"
#include "handles/OdbcConnection.h"
#include "info/InfoTypes.h"
#include "java/lang/J_java_lang_Throwable.h"
#include "support/Trace.h"

namespace {

// Narrows a limit to the answer's width by saturating rather than wrapping: 70000 requested as
// SQLUSMALLINT becomes 65535, not 4464.
template <class T>
T clampedLimit(SQLULEN value)
{
    return (T)std::min<SQLULEN>(value, std::numeric_limits<T>::max());
}

// Writes through memcpy, so infoValue needs no particular alignment. It always writes sizeof(T)
// bytes, whatever the buffer length, and reports that byte count (4 for SQLUINTEGER).
template <class T>
void writeNumber(SQLPOINTER infoValue, SQLSMALLINT *stringLength, T value)
{
    if (infoValue)
        std::memcpy(infoValue, &value, sizeof value);
    if (stringLength)
        *stringLength = (SQLSMALLINT)sizeof value;
}

}  // namespace

SQLRETURN OdbcConnection::sqlGetInfo(SQLUSMALLINT infoType, SQLPOINTER infoValue,
                                     SQLSMALLINT bufferLength, SQLSMALLINT *stringLength)
{
    return run([&]() -> SQLRETURN {
        const InfoRow *row = findInfoRow(infoType);
        if (!row)
            return postError(diag::InfoTypeOutOfRange);
        traceFlow(u"request getInfo for %s", row->name);

        InfoAnswer answer;
        answer.text = row->textDefault;
        answer.number = row->numberDefault;
        // This check comes after the row lookup, so an unknown type is reported as out of range
        // even on an unconnected handle.
        if (!isConnected() && !answersUnconnected(infoType))
            return postError(diag::ConnectionDoesNotExist);
        // A row without a source keeps its default answer.
        if (row->source) {
            InfoSources sources(*this, infoValue);
            try {
                row->source(sources, answer);
            } catch (J_java_lang_Throwable &exception) {
                // The answer stays what it was before the failing call;
                // the application gets an answer, the trace the reason.
                JavaFailure failure = describeJavaException(exception);
                traceError(u"%s", failure.message.getString());
            }
        }

        switch (row->kind) {
        case InfoKind::text:
            traceFlow(u"getInfo result for %s is '%s'", row->name, answer.text.getString());
            // Only text answers check bufferLength for a negative value; numeric answers ignore
            // the buffer length except in the two-byte case below.
            if (bufferLength < 0)
                return postError(diag::InvalidStringLength);
            copyStringBytes(answer.text.getString(), infoValue, bufferLength, stringLength);
            break;
        // Only answers that a source marked as limits are saturated; other numbers are plainly
        // cast and keep their low bits.
        case InfoKind::u16: {
            auto value = answer.isLimit ? clampedLimit<SQLUSMALLINT>(answer.number)
                                        : (SQLUSMALLINT)answer.number;
            traceFlow(u"getInfo result for %s is %d", row->name, (int)value);
            writeNumber(infoValue, stringLength, value);
            break;
        }
        case InfoKind::u32: {
            auto value = answer.isLimit ? clampedLimit<SQLUINTEGER>(answer.number)
                                        : (SQLUINTEGER)answer.number;
            traceFlow(u"getInfo result for %s is %d", row->name, (int)value);
            // A two-byte buffer gets the low 16 bits (the driver asks so itself).
            if (bufferLength == 2)
                writeNumber(infoValue, stringLength, (SQLUSMALLINT)value);
            else
                writeNumber(infoValue, stringLength, value);
            break;
        }
        case InfoKind::ulen:
            traceFlow(u"getInfo result for %s is %llu", row->name,
                      (unsigned long long)answer.number);
            // Handle values and other pointer-width numbers are written whole, without clamping.
            writeNumber(infoValue, stringLength, answer.number);
            break;
        }
        return returnSuccess();
    });
}
