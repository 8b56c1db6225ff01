/*
 * Builds the texts reported when the virtual machine fails to start or ends the process while
 * starting. vmWordsInOneLine reduces what the machine printed to one line, and startAdvice names
 * what to check and what was left out. startFailureText or startEndedText then join these two
 * after their own opening.
 */
#include "JvmStartReport.h"

namespace qvbridge {

namespace {

// HotSpot prints this above the reason of every fatal start-up error; the
// bridge's own text says as much already.
const char kVmHeading[] = "Error occurred during initialization of VM";

// An unknown code gives null, so the caller prints the number itself, as in "(-42)".
const char *jniCodeName(jint code) {
    switch (code) {
    case JNI_ERR: return "JNI_ERR";
    case JNI_EDETACHED: return "JNI_EDETACHED";
    case JNI_EVERSION: return "JNI_EVERSION";
    case JNI_ENOMEM: return "JNI_ENOMEM";
    case JNI_EEXIST: return "JNI_EEXIST";
    case JNI_EINVAL: return "JNI_EINVAL";
    default: return nullptr;
    }
}

std::string trimmed(const std::string &text) {
    const char *blanks = " \t\r\n";
    std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string withWords(std::string text, const std::string &vmWords) {
    if (!vmWords.empty())
        text += ": " + vmWords;
    return text;
}

}  // namespace

std::string vmWordsInOneLine(const std::string &printed) {
    std::string line;
    std::string::size_type start = 0;
    // The <= test lets the text after the last newline, or an empty text, take one pass; start
    // then moves past the end and the loop stops.
    while (start <= printed.size()) {
        std::string::size_type end = printed.find('\n', start);
        if (end == std::string::npos)
            end = printed.size();
        std::string piece = trimmed(printed.substr(start, end - start));
        if (!piece.empty() && piece != kVmHeading) {
            if (!line.empty())
                line += ' ';
            line += piece;
        }
        start = end + 1;
    }
    // Final full stops are removed because callers follow the words with ". ", so "Could not
    // reserve space." ends with one stop, not two.
    while (!line.empty() && line.back() == '.')
        line.pop_back();
    return line;
}

std::string startAdvice(bool optionsGiven, const std::vector<std::string> &leftOut) {
    std::string advice = optionsGiven
                             ? "Check the options in QVDBC_JVM_OPTIONS"
                             : "QVDBC_JVM_OPTIONS gives no options: check the Java installation";
    for (const std::string &note : leftOut)
        advice += ". " + note;
    return advice;
}

std::string startFailureText(jint code, const std::string &vmWords, const std::string &advice) {
    const char *name = jniCodeName(code);
    std::string text = "JNI_CreateJavaVM failed (" + (name ? std::string(name) : std::to_string(code)) + ")";
    return withWords(text, vmWords) + ". " + advice;
}

std::string startEndedText(jint exitCode, const std::string &vmWords, const std::string &advice) {
    std::string text = "the Java virtual machine ended the process while starting";
    // A negative code marks an abort and adds no exit code.
    if (exitCode >= 0)
        text += " (exit code " + std::to_string(exitCode) + ")";
    return withWords(text, vmWords) + ". " + advice;
}

}  // namespace qvbridge
