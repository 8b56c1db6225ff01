// qvprobe: exercises an ODBC driver through the Driver Manager with one
// query (repeated and timed), the default test or the full test battery,
// and turns the errors it counted into its exit code.
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DefaultTest.h"
#include "DriverTest.h"

namespace {

const char programName[] = "qvprobeA";

// Called when no data source name is given. All text goes to stdout.
void printUsage()
{
    const char *p = programName;
    std::printf("Usage: \n");
    std::printf("qvprobe <DSN> [-P TovoLogin] [-O <port>] [-H <hostname>] [-F <zev>]\n");
    std::printf(" [-u <osuser>] [-w <ospassword>] [-r <properties>] [-s] [-b] [-d] [<query>] "
                "[<count>] [-p <value>]\n\n");
    std::printf("or: \n\n");
    std::printf("qvprobe <DSN> [-P TovoLoginSSL] [-O <port>] [-H <hostname>] [-F <zev>]\n");
    std::printf(" [-K <keystore>] [-W <keystore_passphrase>] [-S <truststore>] "
                "[-V <truststore_passphrase>]\n");
    std::printf(" [-I <identity2>] [-T <tenant>]  [-r <properties>]\n");
    std::printf(" [-s] [-b] [-n] [-d] [<query>] [<count>] [-p <value>] \n\n");
    std::printf("\t<DSN>:\tData Source Name\n\n");
    std::printf("Fill the following parameters if they are missing or if you want to overwrite "
                "the default: \n");
    std::printf("\t-P: protocol\n");
    std::printf("\t-O: port\n");
    std::printf("\t-H: hostname\n");
    std::printf("\t-F: zev\n\n");
    std::printf("Fill the following parameters if they are missing or if you want to overwrite "
                "the default \n");
    std::printf("\t for On Premise systems: \n");
    std::printf("\t-u:\tERP Server User Name\n");
    std::printf("\t-w:\tERP Server User Password\n\n");
    std::printf("Fill the following parameters if they are missing or if you want to overwrite "
                "the default \n");
    std::printf("\t for Multi-Tenant systems: \n");
    std::printf("\t-K:\tLocation of keystore\n");
    std::printf("\t-W:\tPassword for keystore\n");
    std::printf("\t-S:\tLocation of truststore\n");
    std::printf("\t-V:\tPassword for truststore\n");
    std::printf("\t-I:\tIdentity2 of user\n");
    std::printf("\t-T:\tTenant ID\n\n");
    std::printf("Other parameters:\n");
    std::printf("\t-r:\tProperties\n");
    std::printf("\t-s:\tSilent, no rowsets are displayed\n");
    std::printf("\t-b:\tBatch, no need to press ENTER at the end\n");
    std::printf("\t-d:\tRuns a default test and shows a maximum of three companies with number, "
                "name and package combination.\n");
    std::printf("\t\tThis test overrules other queries.\n");
    std::printf("Query parameters:\n");
    std::printf("\t<query>: The select statement to run\n");
    std::printf("\t\tBy default the package combination and company_nr are those selected in the "
                "user \n");
    std::printf("\tdata session(kkorg6500s000)\n");
    std::printf("\t<count>: The number of times you want to run the query to test performance\n");
    std::printf("\t-p:\tParameter, specify value(s) for parameter marker(s)\n\n");
    std::printf("\tExamples:\n");
    std::printf("\t%s Orvex_QV_ODBC\n", p);
    std::printf("\t\tThis test tests supported metadata and several queries. It can only succeed "
                "if the zz, yy and ww packages\n");
    std::printf("\t\tare in the package combination and the company of the user contains data "
                "for these packages.\n");
    std::printf("\t\tMoreover, it should contain records for wwplm310, wwplm320, wwplm330, "
                "yyord440 and zzgds051 with item = '         CLOTH'.\n");
    std::printf("\t%s Orvex_QV_ODBC \"select * from kkorg620 where company_nr=0\"\n", p);
    std::printf("\t%s Orvex_QV_ODBC -r \"COMPNR=460;OPTLOCALTIME=1\" \"select * from kkorg620\"\n",
                p);
    std::printf("\t%s Orvex_QV_ODBC -s \"select * from kkorg620 where company_nr=0\" 10\n", p);
    std::printf("\t%s Orvex_QV_ODBC -b \"select * from kkorg620 where (user=? or user=?) and "
                "company_nr=? \" -p default -p demo -p 0\n",
                p);
    std::printf("\t%s Orvex_QV_ODBC -K c:\\temp\\.keystore -W <Password for keystore> -S "
                "c:\\temp\\.truststore -V <Password for truststore>"
                " -I \"abcd1e23-4567-890f-1234-abcd5e67fl890\" -T Orvex "
                "\"select * from kkorg620 where company_nr=0\"\n",
                p);
}

// The token's decimal value: leading blanks, an optional sign, digits; 0
// when there are none. A value beyond the 32-bit range stands at its end.
int decimalValue(const char *token)
{
    errno = 0;
    // strtol stops at the first non-digit. For example, "12abc" gives 12 and "select" gives 0.
    long value = std::strtol(token, nullptr, 10);
    // long can be wider than int. For example, "9999999999" is held at INT_MAX rather than
    // wrapped.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return (int)value;
}

void waitForEnter()
{
    std::printf("Press ENTER to continue\n");
    // Flushing makes the prompt appear before getchar blocks waiting for input.
    std::fflush(stdout);
    std::getchar();
}

}  // namespace

int main(int argc, char **argv)
{
    // Lets the Driver Manager convert text that is not ASCII.
    std::setlocale(LC_ALL, "");
    std::printf("Korrin for ODBC Test Tool\n\n");
    // Without a data source name nothing can run, so usage is printed and the exit code is 1.
    if (argc < 2) {
        printUsage();
        return 1;
    }

    const char *dataSourceName = argv[1];
    ConnectionOptions options;
    const char *query = nullptr;
    bool display = true, batch = false, defaultTest = false;
    // The query runs once under ODBC 3 unless a count or -n changes this.
    int repeatCount = 1, odbcVersion = 3;
    ParameterList parms;

    // Pairs an option token with the ConnectionOptions field that receives the next argument. The
    // argv pointer itself is stored.
    struct ValueOption {
        const char *token;
        const char **field;
    };
    const ValueOption valueOptions[] = {
        {"-P", &options.protocol},
        {"-O", &options.port},
        {"-H", &options.hostName},
        {"-F", &options.serverEnvironment},
        {"-u", &options.osUser},
        {"-w", &options.osPassword},
        {"-K", &options.keyStore},
        {"-W", &options.keyStorePassphrase},
        {"-S", &options.trustStore},
        {"-V", &options.trustStorePassphrase},
        {"-I", &options.identity2},
        {"-T", &options.tenant},
    };
    // Arguments after the data source name are matched in this order: value options, flags, a
    // nonzero number, and otherwise the query. A later query token replaces an earlier one, and
    // "0" becomes the query because its value is 0.
    for (int i = 2; i < argc; ++i) {
        const char *token = argv[i];
        const ValueOption *valueOption = nullptr;
        for (const ValueOption &option : valueOptions)
            if (std::strcmp(token, option.token) == 0)
                valueOption = &option;
        if (valueOption) {
            // An option given last with no value is dropped. The increment also ends the loop.
            if (++i < argc)
                *valueOption->field = argv[i];
        } else if (std::strcmp(token, "-s") == 0) {
            display = false;
        } else if (std::strcmp(token, "-b") == 0) {
            batch = true;
        } else if (std::strcmp(token, "-p") == 0) {
            // A value that does not fit in the list is reported and left out, and parsing goes on.
            if (++i < argc && !parms.add(argv[i]))
                std::printf("More than %d parameter values: %s is left out\n",
                            ParameterList::capacity, argv[i]);
        } else if (std::strcmp(token, "-r") == 0) {
            if (++i < argc)
                options.properties = argv[i];
        } else if (std::strcmp(token, "-n") == 0) {
            odbcVersion = 2;
        } else if (std::strcmp(token, "-d") == 0) {
            defaultTest = true;
        } else if (int value = decimalValue(token)) {
            repeatCount = value;
        } else {
            query = token;
        }
    }

    // -d takes precedence over any query and returns 0 whatever the test reports.
    if (defaultTest) {
        char szMsg[2048];
        DefaultTest test;
        // The test writes its report into szMsg, bounded by its size, and main prints it in one
        // piece.
        test.run(dataSourceName, szMsg, sizeof szMsg);
        std::fputs(szMsg, stdout);
        if (display && !batch)
            waitForEnter();
        return 0;
    }

    int errors;
    {
        // The block makes the runner's destructor run before the summary is printed and before
        // waiting for ENTER.
        DriverTest runner(dataSourceName, options, display, repeatCount, odbcVersion);
        if (query)
            runner.runQuery(query, parms);
        else
            runner.runTests();
        errors = runner.errorCount();
    }
    if (errors <= 0)
        std::printf("\nTest succeeded, no errors found\n");
    else
        std::printf("\nTest FAILED: %d errors found\n", errors);
    // The pause happens only when rows are displayed and batch mode is off, so -s also skips it.
    if (display && !batch)
        waitForEnter();
    parms.destroy();
    // Any counted error gives exit code 1, and none gives 0.
    return errors > 0 ? 1 : 0;
}
