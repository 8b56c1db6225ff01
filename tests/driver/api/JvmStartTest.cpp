// What an application sees when the Java virtual machine does not start, or
// starts without what CLASSPATH and QVDBC_JVM_OPTIONS asked for. Each case
// runs the program JvmStartChild in a process of its own (one process gets
// one start), under the case's environment, and reads its calls' answers,
// its standard error and its exit status.
#include <gtest/gtest.h>

#include <sql.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestTemp.h"

extern char **environ;

namespace {

struct Call {
    std::string function;
    int rc = 0;
    std::string state;
    std::string message;
};

struct ChildRun {
    bool exited = false;  // false: ended by a signal (an abort)
    int status = -1;      // exit status or signal number
    std::vector<Call> calls;
    std::string output;
    std::string errors;

    std::string describe() const
    {
        return "exit " + std::to_string(status) + (exited ? "" : " (signal)") + "\nstdout:\n" +
               output + "\nstderr:\n" + errors;
    }
};

std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Call> parseCalls(const std::string &output)
{
    std::vector<Call> calls;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("call: ", 0) != 0)
            continue;
        std::istringstream fields(line.substr(6));
        Call call;
        fields >> call.function >> call.rc >> call.state;
        std::getline(fields, call.message);
        if (!call.message.empty() && call.message[0] == ' ')
            call.message.erase(0, 1);
        calls.push_back(call);
    }
    return calls;
}

// Runs the child with the test's environment changed as `changes` says (a
// null value unsets the variable; QVDBC_JVM_OPTIONS is empty unless a case
// sets it), in a scratch directory of its own so that a crashing virtual
// machine leaves its report there. It is the child's TMPDIR too: a child
// that the machine ends from inside its start never runs its destructors,
// and what it made goes with the directory.
ChildRun runChild(std::map<std::string, const char *> changes)
{
    const testtemp::Folder scratch("qvodbc-jvmstart");
    const std::string directory = scratch.path();
    changes.emplace("QVDBC_JVM_OPTIONS", "");
    changes.emplace("TMPDIR", directory.c_str());
    const std::string outPath = scratch.file("stdout"), errPath = scratch.file("stderr");

    std::vector<std::string> variables;
    for (char **entry = environ; *entry; ++entry) {
        std::string variable = *entry;
        if (!changes.count(variable.substr(0, variable.find('='))))
            variables.push_back(variable);
    }
    for (const auto &change : changes)
        if (change.second)
            variables.push_back(change.first + "=" + change.second);
    std::vector<char *> envp;
    for (std::string &variable : variables)
        envp.push_back(&variable[0]);
    envp.push_back(nullptr);

    pid_t child = fork();
    if (child == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            chdir(directory.c_str()) != 0)
            _exit(126);
        char *argv[] = {const_cast<char *>(QVODBC_JVM_START_CHILD), nullptr};
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);

    ChildRun run;
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    run.output = readFile(outPath);
    run.errors = readFile(errPath);
    run.calls = parseCalls(run.output);
    return run;
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

std::size_t occurrences(const std::string &text, const std::string &part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The calls that reach the Java side: every connect.
std::vector<Call> connects(const ChildRun &run)
{
    std::vector<Call> result;
    for (const Call &call : run.calls)
        if (call.function != "SQLAllocHandle(ENV)" && call.function != "SQLAllocHandle(DBC)")
            result.push_back(call);
    return result;
}

// A start that fails is not tried again: a second try on Java 17 ends the
// process with an internal error. Every later call answers why.
TEST(JvmStart, FailedStartAnswersOneDiagnosticOnEveryCall)
{
    ChildRun run = runChild({{"QVDBC_JVM_OPTIONS", "-Xss1k"}});
    ASSERT_TRUE(run.exited && run.status == 0) << run.describe();
    std::vector<Call> calls = connects(run);
    ASSERT_EQ(3u, calls.size()) << run.describe();
    for (const Call &call : calls) {
        EXPECT_EQ(SQL_ERROR, call.rc) << call.function;
        EXPECT_EQ("08001", call.state) << call.function;
        EXPECT_EQ(calls[0].message, call.message) << call.function;
    }
    // The virtual machine's own reason, and where to mend it.
    EXPECT_TRUE(contains(calls[0].message, "stack size")) << calls[0].message;
    EXPECT_TRUE(contains(calls[0].message, "QVDBC_JVM_OPTIONS")) << calls[0].message;
    EXPECT_EQ(1u, occurrences(run.errors, "qvdbcstd: the Java virtual machine did not start"))
        << run.describe();
}

// Options that the virtual machine finds fatal (or that run Java code which
// exits) make it end the process from inside its start; the user learns
// which variable to mend before it ends.
struct FatalCase {
    const char *name;
    std::string options;
    const char *reason;  // the virtual machine's words, or the exit code
};

std::ostream &operator<<(std::ostream &out, const FatalCase &c)
{
    return out << c.name;
}

class JvmStartFatal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(JvmStartFatal, EndsTheProcessNamingTheVariable)
{
    ChildRun run = runChild({{"QVDBC_JVM_OPTIONS", GetParam().options.c_str()}});
    EXPECT_TRUE(run.exited && run.status != 0) << run.describe();
    EXPECT_TRUE(contains(run.errors, "qvdbcstd: the Java virtual machine ended the process while "
                                     "starting"))
        << run.describe();
    EXPECT_TRUE(contains(run.errors, GetParam().reason)) << run.describe();
    EXPECT_TRUE(contains(run.errors, "QVDBC_JVM_OPTIONS")) << run.describe();
}

INSTANTIATE_TEST_SUITE_P(
    Table, JvmStartFatal,
    ::testing::Values(FatalCase{"HeapTooSmall", "-Xmx1k", "Too small maximum heap"},
                      FatalCase{"InitialHeapAboveMaximum", "-Xms512m;-Xmx64m",
                                "Initial heap size set to a larger value"},
                      // Java code run by the start (an agent) exits.
                      FatalCase{"AgentExits", std::string("-javaagent:") + QVODBC_TEST_EXIT_AGENT,
                                "(exit code 3)"}),
    [](const ::testing::TestParamInfo<FatalCase> &info) { return std::string(info.param.name); });

// The machine starts, but the client's classes are not where CLASSPATH
// points: the connect names the missing class and the variable.
struct ClassPathCase {
    const char *name;
    std::string classpath;  // "-": unset
    std::vector<std::string> messageParts;
};

std::ostream &operator<<(std::ostream &out, const ClassPathCase &c)
{
    return out << c.name;
}

class JvmStartClassPath : public ::testing::TestWithParam<ClassPathCase> {};

TEST_P(JvmStartClassPath, ConnectNamesTheMissingClassAndTheVariable)
{
    const ClassPathCase &c = GetParam();
    ChildRun run = runChild({{"CLASSPATH", c.classpath == "-" ? nullptr : c.classpath.c_str()}});
    ASSERT_TRUE(run.exited && run.status == 0) << run.describe();
    std::vector<Call> calls = connects(run);
    ASSERT_FALSE(calls.empty()) << run.describe();
    for (const Call &call : calls) {
        EXPECT_EQ(SQL_ERROR, call.rc) << call.function;
        for (const std::string &part : c.messageParts)
            EXPECT_TRUE(contains(call.message, part)) << call.function << ": " << call.message;
    }
}

const std::string kMissingClient =
    "Java class com.orvex.qv.dbc.odbc.ODBC_Connection not found: check that CLASSPATH names";

INSTANTIATE_TEST_SUITE_P(
    Table, JvmStartClassPath,
    ::testing::Values(
        ClassPathCase{"Unset", "-", {kMissingClient, "CLASSPATH is not set"}},
        ClassPathCase{"ElsewhereJar", "/nonexistent/client.jar", {kMissingClient}},
        // Too long for the class path option: left out whole, and said so.
        ClassPathCase{"TooLong", std::string(40000, 'a'), {kMissingClient, "CLASSPATH was ignored"}}),
    [](const ::testing::TestParamInfo<ClassPathCase> &info) { return std::string(info.param.name); });

// Options left out for their size: the machine starts and connects, and the
// user is told on standard error and in the error trace (the stand-in
// client's log, which writes to standard error too).
struct LeftOutCase {
    const char *name;
    std::string options;
    const char *note;  // null: nothing left out, nothing said
};

std::ostream &operator<<(std::ostream &out, const LeftOutCase &c)
{
    return out << c.name;
}

class JvmStartLeftOut : public ::testing::TestWithParam<LeftOutCase> {};

TEST_P(JvmStartLeftOut, SaysWhatWasLeftOut)
{
    const LeftOutCase &c = GetParam();
    ChildRun run = runChild({{"QVDBC_JVM_OPTIONS", c.options.c_str()}});
    ASSERT_TRUE(run.exited && run.status == 0) << run.describe();
    std::vector<Call> calls = connects(run);
    ASSERT_FALSE(calls.empty()) << run.describe();
    for (const Call &call : calls)
        EXPECT_EQ(SQL_SUCCESS, call.rc) << call.function << ": " << call.message;
    if (!c.note) {
        EXPECT_FALSE(contains(run.errors, "qvdbcstd:")) << run.describe();
        return;
    }
    EXPECT_TRUE(contains(run.errors, std::string("qvdbcstd: ") + c.note)) << run.describe();
    EXPECT_TRUE(contains(run.errors, std::string(" ERROR ") + c.note)) << run.describe();
}

INSTANTIATE_TEST_SUITE_P(
    Table, JvmStartLeftOut,
    ::testing::Values(
        LeftOutCase{"NineOptions", "-Da1;-Da2;-Da3;-Da4;-Da5;-Da6;-Da7;-Da8;-Da9", nullptr},
        LeftOutCase{"ElevenOptions", "-Da1;-Da2;-Da3;-Da4;-Da5;-Da6;-Da7;-Da8;-Da9;-Da10;-Da11",
                    "QVDBC_JVM_OPTIONS names 11 options and at most 9 are taken: the last 2 were "
                    "left out"},
        LeftOutCase{"TooLong", "-Dlong=" + std::string(40000, 'x'),
                    "QVDBC_JVM_OPTIONS was ignored: it is longer than 32766 characters"}),
    [](const ::testing::TestParamInfo<LeftOutCase> &info) { return std::string(info.param.name); });

}  // namespace
