// The words the bridge uses when the Java virtual machine does not start, or
// ends the process while it starts: what went wrong, in the machine's own
// words where it gave any, and which environment variable to check.
// Internal to the bridge; pure, so it is tested without a virtual machine.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace qvbridge {

// What the machine printed while starting, as one line: its lines trimmed
// and joined by blanks, without the heading it puts above every fatal
// start-up error and without a final full stop.
std::string vmWordsInOneLine(const std::string &printed);

// What to check, and what the start left out: "Check the options in
// QVDBC_JVM_OPTIONS" (or, with no options given, the Java installation),
// followed by each of `leftOut`.
std::string startAdvice(bool optionsGiven, const std::vector<std::string> &leftOut);

// JNI_CreateJavaVM failed with `code`: "JNI_CreateJavaVM failed (JNI_...):
// <the machine's words>. <advice>".
std::string startFailureText(jint code, const std::string &vmWords, const std::string &advice);

// The machine ends the process while starting; `exitCode` is negative when it
// aborts: "the Java virtual machine ended the process while starting ...".
std::string startEndedText(jint exitCode, const std::string &vmWords, const std::string &advice);

}  // namespace qvbridge
