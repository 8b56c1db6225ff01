// The trace through the Java side's LogUtil, which appends "date time LEVEL
// message" lines to the file named by the qvdbc.log.file property. One JVM
// per process and flags read once, so ctest runs this program once per mode
// (QVODBC_TRACE_MODE): "flow-on", "flow-off", or "no-client" (no LogUtil
// class on the class path).
#include "support/Trace.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "TestTemp.h"

namespace {

struct LogLine {
    std::string level;
    std::string message;
};

class TraceTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char *value = std::getenv("QVODBC_TRACE_MODE");
        mode = new std::string(value ? value : "");
        folder = new testtemp::Folder("qvodbc-trace");
        logFile = new std::string(folder->file("trace.log"));
        const std::string options = std::string("-Dqvdbc.log.flow=") +
                                    (*mode == "flow-on" ? "true" : "false") +
                                    ";-Dqvdbc.log.file=" + *logFile;
        setenv("QVDBC_JVM_OPTIONS", options.c_str(), 1);
        if (*mode == "no-client")
            setenv("CLASSPATH", "/nonexistent", 1);
    }

    static void TearDownTestSuite()
    {
        delete logFile;
        delete folder;
        delete mode;
    }

    static std::vector<LogLine> readLog()
    {
        std::vector<LogLine> lines;
        std::ifstream in(*logFile);
        std::string line;
        while (std::getline(in, line)) {
            // date, time, level, message
            std::size_t first = line.find(' ');
            std::size_t second = line.find(' ', first + 1);
            std::size_t third = line.find(' ', second + 1);
            if (third == std::string::npos)
                continue;
            lines.push_back({line.substr(second + 1, third - second - 1), line.substr(third + 1)});
        }
        return lines;
    }

    static std::string *mode;
    static testtemp::Folder *folder;
    static std::string *logFile;
};

std::string *TraceTest::mode = nullptr;
testtemp::Folder *TraceTest::folder = nullptr;
std::string *TraceTest::logFile = nullptr;

TEST_F(TraceTest, GatingAndCutting)
{
    if (*mode == "no-client") {
        // The class lookup fails inside the bridge: nothing escapes, flags stay off.
        initTraceFlags();
        EXPECT_FALSE(flowTraceEnabled());
        traceError(u"lost %d", 1);
        traceFlow(u"lost %d", 2);
        SUCCEED();
        return;
    }
    ASSERT_TRUE(*mode == "flow-on" || *mode == "flow-off") << "QVODBC_TRACE_MODE not set";
    const bool flowOn = *mode == "flow-on";

    traceFlow(u"before the flags were read");  // flags unread: flow is off
    traceError(u"error %s %d", u"always", 7);
    initTraceFlags();
    EXPECT_EQ(flowTraceEnabled(), flowOn);

    const std::u16string longText(2000, u'x');
    traceFlow(u"%s", longText.c_str());
    traceError(u"%s", longText.c_str());
    traceInfo(u"info is off");
    traceFlow(u"non-ASCII \u00fc\u20ac");

    std::vector<LogLine> expected = {{"ERROR", "error always 7"}};
    if (flowOn)
        expected.push_back({"FLOW", std::string(1022, 'x')});
    expected.push_back({"ERROR", std::string(1023, 'x')});
    if (flowOn)
        expected.push_back({"FLOW", "non-ASCII \xc3\xbc\xe2\x82\xac"});

    const std::vector<LogLine> lines = readLog();
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].level, expected[i].level) << i;
        EXPECT_EQ(lines[i].message, expected[i].message) << i;
    }
}

}  // namespace
