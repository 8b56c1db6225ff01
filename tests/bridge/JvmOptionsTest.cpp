// The start-up options, built from CLASSPATH and QVDBC_JVM_OPTIONS without
// starting a virtual machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JvmOptions.h"

namespace {

using qvbridge::buildJvmOptions;
using Options = std::vector<std::string>;

const std::string kNoClassPathOption =
    std::string("-Djava.class.path=") + qvbridge::kNoClassPath;

struct OptionsCase {
    const char *name;
    const char *classpath;  // null: CLASSPATH unset
    const char *options;    // null: QVDBC_JVM_OPTIONS unset
    Options expected;
};

std::ostream &operator<<(std::ostream &out, const OptionsCase &c) {
    return out << c.name;
}

class JvmOptions : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(JvmOptions, BuildsTheOptionList) {
    const OptionsCase &c = GetParam();
    EXPECT_EQ(buildJvmOptions(c.classpath, c.options), c.expected);
}

const std::string kTwelveItems = "-D1;-D2;-D3;-D4;-D5;-D6;-D7;-D8;-D9;-D10;-D11;-D12";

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

// Over-long values are refused whole, never cut: a cut class path could name
// another file.
TEST(JvmOptionsLimits, ClassPathLongerThanTheOptionBufferIsIgnored) {
    const std::size_t room = qvbridge::kMaxClassPathOptionLength - std::string("-Djava.class.path=").size();
    std::string fits(room, 'a');
    std::string tooLong(room + 1, 'a');
    EXPECT_EQ(buildJvmOptions(fits.c_str(), nullptr)[0], "-Djava.class.path=" + fits);
    EXPECT_EQ(buildJvmOptions(tooLong.c_str(), nullptr), Options{kNoClassPathOption});
    std::string huge(qvbridge::kMaxVariableLength + 1, 'a');
    EXPECT_EQ(buildJvmOptions(huge.c_str(), nullptr), Options{kNoClassPathOption});
}

TEST(JvmOptionsLimits, OptionsValueLongerThanItsBufferIsIgnored) {
    std::string fits = "-Dlong=" + std::string(qvbridge::kMaxVariableLength - 7, 'x');
    std::string tooLong = fits + "x";
    ASSERT_EQ(buildJvmOptions(nullptr, fits.c_str()).size(), 2u);
    EXPECT_EQ(buildJvmOptions(nullptr, tooLong.c_str()).size(), 1u);
}

// The record handed to JNI_CreateJavaVM carries every option, in order.
TEST(JvmStartArgs, CarriesTheOptionsForJni18) {
    const Options options = buildJvmOptions("/a.jar", "-Xmx64m;-Dfoo=bar");
    qvbridge::JvmStartArgs start(options);
    const JavaVMInitArgs *args = start.get();
    EXPECT_EQ(args->version, JNI_VERSION_1_8);
    EXPECT_EQ(args->ignoreUnrecognized, JNI_TRUE);
    ASSERT_EQ(args->nOptions, 3);
    for (int i = 0; i < args->nOptions; ++i) {
        EXPECT_EQ(args->options[i].optionString, options[i]);
        EXPECT_EQ(args->options[i].extraInfo, nullptr);
    }
}

}  // namespace
