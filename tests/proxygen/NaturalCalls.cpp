// Compiled, never run: calls that name a generated class the way a caller
// would, and that compile only because the generator declares the bases'
// overloads again where the class's own members or a second base would hide
// them or make them ambiguous.
#include "qvtest/gen/J_qvtest_gen_Executable.h"
#include "qvtest/gen/J_qvtest_gen_IntSink.h"
#include "qvtest/gen/J_qvtest_gen_LongSink.h"
#include "qvtest/gen/J_qvtest_gen_Printer.h"

void naturalCalls(const J_qvtest_gen_Printer &printer, jbyteArray bytes,
                  const J_qvtest_gen_IntSink &ints, const J_qvtest_gen_LongSink &longs,
                  const J_qvtest_gen_Executable &executable) {
    printer.write(bytes);   // Sink's, next to the class's own write(jint)
    printer.write(1);
    printer.andThen(ints);  // one from each of two bases
    printer.andThen(longs);
    // Annotated is reached on two paths: the caller names one.
    static_cast<const J_qvtest_gen_Accessible &>(executable).annotations();
    static_cast<const J_qvtest_gen_Generic &>(executable).annotations();
}
