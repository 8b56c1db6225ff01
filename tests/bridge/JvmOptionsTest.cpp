// The start-up options, built from CLASSPATH and QVDBC_JVM_OPTIONS without
// starting a virtual machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JvmOptions.h"
#include "JvmStartReport.h"

namespace {

using qvbridge::buildJvmOptions;
using Options = std::vector<std::string>;

// The expected option when no usable class path is left, built from qvbridge::kNoClassPath.
const std::string kNoClassPathOption =
    std::string("-Djava.class.path=") + qvbridge::kNoClassPath;

// One table row: the raw values of the two variables as buildJvmOptions receives them, and the
// whole list it must return, class path option first.
struct OptionsCase {
    const char *name;
    const char *classpath;  // null: CLASSPATH unset
    const char *options;    // null: QVDBC_JVM_OPTIONS unset
    Options expected;
};

// Lets gtest print a failing row by its name.
std::ostream &operator<<(std::ostream &out, const OptionsCase &c) {
    return out << c.name;
}

class JvmOptions : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(JvmOptions, BuildsTheOptionList) {
    const OptionsCase &c = GetParam();
    EXPECT_EQ(buildJvmOptions(c.classpath, c.options), c.expected);
}

// Twelve items against a cap of nine: the row using this expects -D10 to -D12 to be dropped.
const std::string kTwelveItems = "-D1;-D2;-D3;-D4;-D5;-D6;-D7;-D8;-D9;-D10;-D11;-D12";

// Rows read as: options split on ';' and class path entries on ':', empty items dropped, blanks
// inside items kept, only the first nine options kept. Test names come from the name field, so
// each must be a unique valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(
    Table, JvmOptions,
    ::testing::Values(
        OptionsCase{"BothUnset", nullptr, nullptr, {kNoClassPathOption}},
        OptionsCase{"BothEmpty", "", "", {kNoClassPathOption}},
        OptionsCase{"OnlySeparators", ":::", ";;;", {kNoClassPathOption}},
        OptionsCase{"EmptyItemsSkipped", "/a.jar", ";;-Xmx256m;;-Dfoo=bar;",
                    {"-Djava.class.path=/a.jar", "-Xmx256m", "-Dfoo=bar"}},
        OptionsCase{"BlanksKept", "/a.jar", " -Dx=1 ; -Dy=2",
                    {"-Djava.class.path=/a.jar", " -Dx=1 ", " -Dy=2"}},
        OptionsCase{"NineItemsAllKept", "/a.jar", "1;2;3;4;5;6;7;8;9",
                    {"-Djava.class.path=/a.jar", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        OptionsCase{"ItemsAfterTheNinthDropped", "/a.jar", kTwelveItems.c_str(),
                    {"-Djava.class.path=/a.jar", "-D1", "-D2", "-D3", "-D4", "-D5", "-D6", "-D7",
                     "-D8", "-D9"}},
        // An empty class path entry would be the working directory to Java.
        OptionsCase{"EmptyClassPathEntriesDropped", ":/a.jar::/b.jar:", nullptr,
                    {"-Djava.class.path=/a.jar:/b.jar"}},
        OptionsCase{"ExplicitDotKept", ".:/a.jar", nullptr, {"-Djava.class.path=.:/a.jar"}},
        OptionsCase{"BlankClassPathEntryKept", " ", nullptr, {"-Djava.class.path= "}}),
    [](const ::testing::TestParamInfo<OptionsCase> &info) { return std::string(info.param.name); });

// The build's class data sharing archive is named only on the class path it
// was made for, or one that goes on after it: on any other the machine would
// share no class at all.
TEST(JvmOptionsArchive, NamedOnlyOnTheClassPathItWasMadeFor) {
    // One archive case: the class path option given, the archive path, and the option expected
    // back, empty for none.
    struct Case {
        const char *name;
        std::string classPathOption;
        std::string archive;
        std::string expected;
    };
    // The class path recorded when the archive was made; matching is by whole entries, so
    // "h2.jar2" does not continue "h2.jar" and gives no option.
    const std::string made = "/b/qvdbclient.jar:/usr/share/java/h2.jar";
    const std::string option = "-XX:SharedArchiveFile=/b/qvdbcstd.jsa";
    const Case cases[] = {
        {"same class path", "-Djava.class.path=" + made, "/b/qvdbcstd.jsa", option},
        {"more entries after it", "-Djava.class.path=" + made + ":/t/tests.jar", "/b/qvdbcstd.jsa", option},
        {"a longer last entry", "-Djava.class.path=" + made + "2", "/b/qvdbcstd.jsa", ""},
        {"fewer entries", "-Djava.class.path=/b/qvdbclient.jar", "/b/qvdbcstd.jsa", ""},
        {"entries in another order", "-Djava.class.path=/usr/share/java/h2.jar:/b/qvdbclient.jar",
         "/b/qvdbcstd.jsa", ""},
        {"no class path", kNoClassPathOption, "/b/qvdbcstd.jsa", ""},
        {"no archive", "-Djava.class.path=" + made, "", ""},
    };
    // Every case passes the same recorded class path, so only the option and the archive vary.
    for (const Case &c : cases)
        EXPECT_EQ(qvbridge::sharedArchiveOption(c.classPathOption, c.archive, made), c.expected) << c.name;
    // An empty recorded class path gives no option even when the class path and archive would
    // match.
    EXPECT_EQ(qvbridge::sharedArchiveOption("-Djava.class.path=" + made, "/b/qvdbcstd.jsa", ""), "")
        << "no recorded class path";
}

// Over-long values are refused whole, never cut: a cut class path could name
// another file.
TEST(JvmOptionsLimits, ClassPathLongerThanTheOptionBufferIsIgnored) {
    // Room for the class path value itself: the option limit minus the length of the
    // "-Djava.class.path=" prefix. fits is exactly that long, tooLong one byte more.
    const std::size_t room = qvbridge::kMaxClassPathOptionLength - std::string("-Djava.class.path=").size();
    std::string fits(room, 'a');
    std::string tooLong(room + 1, 'a');
    EXPECT_EQ(buildJvmOptions(fits.c_str(), nullptr)[0], "-Djava.class.path=" + fits);
    // One byte over the room drops the whole class path and falls back to kNoClassPathOption.
    EXPECT_EQ(buildJvmOptions(tooLong.c_str(), nullptr), Options{kNoClassPathOption});
    // huge is over the variable's own limit, a second limit that also leads to the fallback.
    std::string huge(qvbridge::kMaxVariableLength + 1, 'a');
    EXPECT_EQ(buildJvmOptions(huge.c_str(), nullptr), Options{kNoClassPathOption});
}

TEST(JvmOptionsLimits, OptionsValueLongerThanItsBufferIsIgnored) {
    // 7 is the length of "-Dlong=", so fits is exactly kMaxVariableLength bytes and tooLong is one
    // more.
    std::string fits = "-Dlong=" + std::string(qvbridge::kMaxVariableLength - 7, 'x');
    std::string tooLong = fits + "x";
    // Size 2 is the class path fallback plus the single option; size 1 means the whole options
    // value was ignored.
    ASSERT_EQ(buildJvmOptions(nullptr, fits.c_str()).size(), 2u);
    EXPECT_EQ(buildJvmOptions(nullptr, tooLong.c_str()).size(), 1u);
}

// Whatever is left out for its size is said, naming the variable; a value
// that fits, however long, is not.
struct LeftOutCase {
    const char *name;
    std::string classpath;
    std::string options;
    std::vector<const char *> notesStart;  // how each note begins, in order
};

std::ostream &operator<<(std::ostream &out, const LeftOutCase &c) {
    return out << c.name;
}

class JvmOptionsLeftOut : public ::testing::TestWithParam<LeftOutCase> {};

TEST_P(JvmOptionsLeftOut, SaysWhatWasLeftOut) {
    const LeftOutCase &c = GetParam();
    std::vector<std::string> notes;
    // Notes come back through the optional third argument; the option list itself is not checked
    // here.
    buildJvmOptions(c.classpath.c_str(), c.options.c_str(), &notes);
    ASSERT_EQ(notes.size(), c.notesStart.size());
    for (std::size_t i = 0; i < notes.size(); ++i)
        EXPECT_EQ(notes[i].rfind(c.notesStart[i], 0), 0u) << notes[i];
}

// The same room as in the limits test; the rows below sit exactly at it and one past it.
const std::size_t kClassPathRoom =
    qvbridge::kMaxClassPathOptionLength - std::string("-Djava.class.path=").size();

// Rows: values at the limits give no note, empty class path entries are removed before the room is
// measured, and each limit passed gives one note, the class path note before the options note.
INSTANTIATE_TEST_SUITE_P(
    Table, JvmOptionsLeftOut,
    ::testing::Values(
        LeftOutCase{"NothingLeftOut", "/a.jar", "1;2;3;4;5;6;7;8;9", {}},
        LeftOutCase{"LongestThatFit", std::string(kClassPathRoom, 'a'),
                    std::string(qvbridge::kMaxVariableLength, 'x'), {}},
        // Empty entries do not count against the room.
        LeftOutCase{"FitsOnceEmptyEntriesGo", "::" + std::string(kClassPathRoom, 'a') + "::", "", {}},
        LeftOutCase{"ClassPathOneTooLong", std::string(kClassPathRoom + 1, 'a'), "",
                    {"CLASSPATH was ignored"}},
        LeftOutCase{"ClassPathBeyondItsBuffer", std::string(qvbridge::kMaxVariableLength + 1, 'a'), "",
                    {"CLASSPATH was ignored"}},
        LeftOutCase{"TenthOption", "/a.jar", "1;2;3;4;5;6;7;8;9;10",
                    {"QVDBC_JVM_OPTIONS names 10 options"}},
        LeftOutCase{"OptionsBeyondTheirBuffer", "/a.jar",
                    std::string(qvbridge::kMaxVariableLength + 1, 'x'),
                    {"QVDBC_JVM_OPTIONS was ignored"}},
        LeftOutCase{"Both", std::string(kClassPathRoom + 1, 'a'), "1;2;3;4;5;6;7;8;9;10",
                    {"CLASSPATH was ignored", "QVDBC_JVM_OPTIONS names 10 options"}}),
    [](const ::testing::TestParamInfo<LeftOutCase> &info) { return std::string(info.param.name); });

// The virtual machine prints why it does not start over several lines, under
// a heading; the bridge's message takes the reason as one line.
TEST(JvmStartReport, MachineWordsBecomeOneLine) {
    // printed is what the machine writes, line the single line expected: the heading is dropped,
    // lines are joined by one space with their leading blanks trimmed, and the last line's final
    // period goes.
    struct {
        const char *printed;
        const char *line;
    } cases[] = {
        {"", ""},
        {"\n\n", ""},
        {"Error occurred during initialization of VM\nToo small maximum heap\n", "Too small maximum heap"},
        {"\nThe Java thread stack size specified is too small. Specify at least 136k\n",
         "The Java thread stack size specified is too small. Specify at least 136k"},
        {"[error][logging]  Invalid tag 'bogus'.\n  Invalid -Xlog option.\n",
         "[error][logging]  Invalid tag 'bogus'. Invalid -Xlog option"},
        {"no line end", "no line end"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qvbridge::vmWordsInOneLine(c.printed), c.line) << c.printed;
}

// The record handed to JNI_CreateJavaVM carries every option, in order.
TEST(JvmStartArgs, CarriesTheOptionsForJni18) {
    // Three options: the class path option and the two from the options value.
    const Options options = buildJvmOptions("/a.jar", "-Xmx64m;-Dfoo=bar");
    qvbridge::JvmStartArgs start(options);
    const JavaVMInitArgs *args = start.get();
    // The JNI version and ignoreUnrecognized are fixed by JvmStartArgs, not by the options given.
    EXPECT_EQ(args->version, JNI_VERSION_1_8);
    EXPECT_EQ(args->ignoreUnrecognized, JNI_TRUE);
    ASSERT_EQ(args->nOptions, 3);
    for (int i = 0; i < args->nOptions; ++i) {
        // optionString is compared as text with the source string, so the record may hold its own
        // copies.
        EXPECT_EQ(args->options[i].optionString, options[i]);
        EXPECT_EQ(args->options[i].extraInfo, nullptr);
    }
}

}  // namespace
