// The ODBC installer library (unixODBC's libodbcinst.so.2), opened at run
// time on first use, once per process, and never linked at build time: the
// driver keeps working, without data-source storage, where it is missing.
//
// Each member does what the installer function of the same name does, taking
// UTF-16 text as char16_t. It calls the library's narrow form with the text
// in UTF-8: unixODBC's wide forms cut every character to its low byte on the
// way in and widen bytes with their sign on the way out, so any text beyond
// ASCII would be stored and read back corrupted. UTF-8 is what the other
// unixODBC tools read and write in these files as well.
//
// When the library or a function is missing the member only answers the
// function's failure value (FALSE, SQL_ERROR, or 0 characters read with the
// buffer emptied); problem() then says what is missing, for the caller to
// report.
#pragma once

#include <string>

#include <odbcinst.h>

class Installer {
public:
    // The process's one instance; the library is opened by the first call.
    static Installer &get();

    // True when every function was found.
    bool available() const { return problemText.empty(); }
    // What is missing, or an empty text.
    const std::string &problem() const { return problemText; }

    int SQLGetPrivateProfileStringW(const char16_t *section, const char16_t *key,
                                    const char16_t *defaultValue, char16_t *buffer,
                                    int bufferSize, const char16_t *fileName) const;
    BOOL SQLWritePrivateProfileStringW(const char16_t *section, const char16_t *key,
                                       const char16_t *value, const char16_t *fileName) const;
    BOOL SQLReadFileDSNW(const char16_t *fileName, const char16_t *section, const char16_t *key,
                         char16_t *buffer, WORD bufferSize, WORD *length) const;
    BOOL SQLWriteFileDSNW(const char16_t *fileName, const char16_t *section,
                          const char16_t *key, const char16_t *value) const;
    BOOL SQLWriteDSNToIniW(const char16_t *dsn, const char16_t *driver) const;
    BOOL SQLRemoveDSNFromIniW(const char16_t *dsn) const;
    SQLRETURN SQLPostInstallerErrorW(DWORD errorCode, const char16_t *message) const;
    SQLRETURN SQLInstallerErrorW(WORD record, DWORD *errorCode, char16_t *message,
                                 WORD messageSize, WORD *messageLength) const;
    BOOL SQLInstallDriverExW(const char16_t *driver, const char16_t *pathIn, char16_t *pathOut,
                             WORD pathOutSize, WORD *pathOutLength, WORD request,
                             DWORD *usageCount) const;
    BOOL SQLRemoveDriverW(const char16_t *driver, BOOL removeDsn, DWORD *usageCount) const;
    BOOL SQLConfigDriverW(HWND window, WORD request, const char16_t *driver,
                          const char16_t *arguments, char16_t *message, WORD messageSize,
                          WORD *messageLength) const;
    BOOL SQLSetConfigMode(UWORD mode) const;

    Installer(const Installer &) = delete;
    Installer &operator=(const Installer &) = delete;

private:
    Installer();

    template <class Function>
    void resolve(Function *&target, const char *name);

    void *library = nullptr;
    std::string problemText;

    decltype(&::SQLGetPrivateProfileString) getPrivateProfileString = nullptr;
    decltype(&::SQLWritePrivateProfileString) writePrivateProfileString = nullptr;
    decltype(&::SQLReadFileDSN) readFileDsn = nullptr;
    decltype(&::SQLWriteFileDSN) writeFileDsn = nullptr;
    decltype(&::SQLWriteDSNToIni) writeDsnToIni = nullptr;
    decltype(&::SQLRemoveDSNFromIni) removeDsnFromIni = nullptr;
    decltype(&::SQLPostInstallerError) postInstallerError = nullptr;
    decltype(&::SQLInstallerError) installerError = nullptr;
    decltype(&::SQLInstallDriverEx) installDriverEx = nullptr;
    decltype(&::SQLRemoveDriver) removeDriver = nullptr;
    decltype(&::SQLConfigDriver) configDriver = nullptr;
    decltype(&::SQLSetConfigMode) setConfigMode = nullptr;
};
