// A private ODBC configuration for one test program: odbcinst.ini naming the
// built driver and odbc.ini with the test data sources, in a temporary
// directory that ODBCSYSINI, ODBCINSTINI and ODBCINI point at. Made before
// the first ODBC call of the process, since unixODBC reads the variables then.
// Tests keep what else they make for a while in the same directory (a home,
// a trace): it is removed with all it holds.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include "TestTemp.h"

// Path of the built driver, given by the build.
#ifndef QVODBC_DRIVER_PATH
#error QVODBC_DRIVER_PATH must name the built driver
#endif

// The odbc.ini section of a data source that logs in to the stand-in
// client's demo server with the given operating-system password; further
// "KEY=value\n" lines may follow.
inline std::string loginDataSource(const std::string &name, const std::string &osPassword,
                                   const std::string &moreKeys = "")
{
    return "[" + name + "]\n"
           "Driver=Orvex QV ODBC Driver\n"
           "ZEV_HOSTNAME=localhost\n"
           "ZEV_PORT=0\n"
           "ZEV=demo\n"
           "ZEV_PROTOCOL=TovoLogin\n"
           "ZEV_OSUSER=demo\n"
           "ZEV_OSPASSWORD=" + osPassword + "\n" + moreKeys + "\n";
}

class OdbcIni {
public:
    // Extra text is appended to odbc.ini (more data sources).
    explicit OdbcIni(const std::string &extraDataSources = "")
        : folder("qvodbc-test"), directory(folder.path())
    {
        write("odbcinst.ini", "[ODBC Drivers]\n"
                              "Orvex QV ODBC Driver=Installed\n"
                              "\n"
                              "[Orvex QV ODBC Driver]\n"
                              "Driver=" QVODBC_DRIVER_PATH "\n"
                              "Setup=" QVODBC_DRIVER_PATH "\n");
        write("odbc.ini", "[ODBC Data Sources]\n"
                          "QvDemo=Orvex QV ODBC Driver\n"
                          "Elsewhere=Some Other Driver\n"
                          "QvLogin=Orvex QV ODBC Driver\n"
                          "\n"
                          "[QvDemo]\n"
                          "Driver=Orvex QV ODBC Driver\n"
                          "\n"
                          "[Elsewhere]\n"
                          "Driver=Some Other Driver\n"
                          "\n"
                          "\n" +
                              loginDataSource("QvLogin", "demo") + extraDataSources);
        setenv("ODBCSYSINI", directory.c_str(), 1);
        setenv("ODBCINSTINI", "odbcinst.ini", 1);
        setenv("ODBCINI", (directory + "/odbc.ini").c_str(), 1);
    }

private:
    testtemp::Folder folder;

public:
    const std::string directory;

private:
    void write(const char *name, const std::string &text)
    {
        std::ofstream out(directory + "/" + name);
        out << text;
    }
};
