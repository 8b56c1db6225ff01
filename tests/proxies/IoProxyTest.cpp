// The java.io, java.net, java.security, java.text and javax.security.auth
// proxies through the real virtual machine: a small table of calls per group
// of classes.
#include "LibraryCalls.h"
#include "TestTemp.h"

#include "java/io/J_java_io_Closeable.h"
#include "java/io/J_java_io_File.h"
#include "java/io/J_java_io_FileFilter.h"
#include "java/io/J_java_io_FilenameFilter.h"
#include "java/io/J_java_io_FilterOutputStream.h"
#include "java/io/J_java_io_InputStream.h"
#include "java/io/J_java_io_OutputStream.h"
#include "java/io/J_java_io_PrintStream.h"
#include "java/io/J_java_io_PrintWriter.h"
#include "java/io/J_java_io_Writer.h"
#include "java/lang/J_java_lang_Appendable.h"
#include "java/lang/J_java_lang_CharSequence.h"
#include "java/lang/J_java_lang_ClassLoader.h"
#include "java/lang/J_java_lang_Comparable.h"
#include "java/lang/J_java_lang_Enum.h"
#include "java/lang/J_java_lang_Integer.h"
#include "java/lang/J_java_lang_String.h"
#include "java/lang/J_java_lang_StringBuffer.h"
#include "java/lang/reflect/J_java_lang_reflect_Field.h"
#include "java/net/J_java_net_ContentHandler.h"
#include "java/net/J_java_net_FileNameMap.h"
#include "java/net/J_java_net_Proxy$Type.h"
#include "java/net/J_java_net_Proxy.h"
#include "java/net/J_java_net_SocketAddress.h"
#include "java/net/J_java_net_URI.h"
#include "java/net/J_java_net_URL.h"
#include "java/net/J_java_net_URLConnection.h"
#include "java/net/J_java_net_URLStreamHandler.h"
#include "java/nio/file/J_java_nio_file_Path.h"
#include "java/security/J_java_security_AccessControlContext.h"
#include "java/security/J_java_security_CodeSource.h"
#include "java/security/J_java_security_DomainCombiner.h"
#include "java/security/J_java_security_Permission.h"
#include "java/security/J_java_security_PermissionCollection.h"
#include "java/security/J_java_security_Principal.h"
#include "java/security/J_java_security_PrivilegedAction.h"
#include "java/security/J_java_security_PrivilegedExceptionAction.h"
#include "java/security/J_java_security_ProtectionDomain.h"
#include "java/text/J_java_text_AttributedCharacterIterator$Attribute.h"
#include "java/text/J_java_text_AttributedCharacterIterator.h"
#include "java/text/J_java_text_CharacterIterator.h"
#include "java/text/J_java_text_FieldPosition.h"
#include "java/text/J_java_text_Format$Field.h"
#include "java/text/J_java_text_Format.h"
#include "java/text/J_java_text_ParsePosition.h"
#include "java/util/J_java_util_Enumeration.h"
#include "java/util/J_java_util_Locale.h"
#include "java/util/J_java_util_Map.h"
#include "java/util/J_java_util_Set.h"
#include "javax/security/auth/J_javax_security_auth_Subject.h"
#include "qvtest/fixture/J_qvtest_fixture_Library.h"

namespace {

using namespace proxytest;
using J_java_io_File = ::J_java_io_File;
using File = J_java_io_File;
using String = J_java_lang_String;

// A Java null as an Object, for members whose Object argument may be null, such as reading a
// static field or passing no guarded object.
J_java_lang_Object none() { return J_java_lang_Object(nullptr); }

// Boxes the number as a java.lang.Integer held as an Object, for Object arrays of format arguments
// and for Format.format.
J_java_lang_Object box(jint value) { return J_java_lang_Object(J_java_lang_Integer(value)); }

// Copies every byte of the string, in order, into a new Java byte array of the same length; the
// caller hands the array to a Java member.
jbyteArray bytesOf(const std::string &content) {
    jbyteArray bytes = env()->NewByteArray(static_cast<jsize>(content.size()));
    env()->SetByteArrayRegion(bytes, 0, static_cast<jsize>(content.size()),
                              reinterpret_cast<const jbyte *>(content.data()));
    return bytes;
}

// A Java ByteArrayOutputStream or StringWriter, whose toString shows what
// was written to it.
J_java_io_OutputStream byteSink() { return newJava("java/io/ByteArrayOutputStream", "()V"); }
J_java_io_Writer charSink() { return newJava("java/io/StringWriter", "()V"); }

// A new file in a folder of the test's own, removed with it as the process
// ends. Not deleteOnExit: the virtual machine never shuts down inside the
// process, so its exit hooks never run.
File temporaryFile(const char *suffix) {
    // A function-local static, so the folder is made on the first call and every temporary file of
    // the process lands in it.
    static const testtemp::Folder folder("qvtest-io");
    // An empty suffix gives a file name with no suffix at all, which the listing test deletes and
    // reuses as a folder name.
    return File::createTempFile(text("qvtest"), text(suffix), File(text(folder.path().c_str())));
}

// Takes the dotted Java name, as in "java.lang.String", not the slash form used for JNI.
J_java_lang_Class classNamed(const char *name) { return J_java_lang_Class::forName(text(name)); }

// Each runCalls entry pairs a name, a call that returns text and the text expected; "threw " and a
// class name stands for the Java exception the call raises.
class JavaIo : public LibraryCalls {};

TEST_F(JavaIo, ByteStreams) {
    // The first two entries build abstract classes through their default constructors; the virtual
    // machine refuses with an InstantiationException.
    runCalls({
        {"abstractInputStreamCannotBeMade", [] { return javaText(J_java_io_InputStream()); },
         "threw java.lang.InstantiationException"},
        {"abstractOutputStreamCannotBeMade", [] { return javaText(J_java_io_OutputStream()); },
         "threw java.lang.InstantiationException"},
        {"printStreamPrintsEveryKind", [] {
             J_java_io_OutputStream sink = byteSink();
             J_java_io_PrintStream out(sink);
             // The casts pick the overloads: int prints "1", the float prints "0.5", and the
             // jboolean prints "true" rather than a number.
             out.print(static_cast<jint>(1));
             out.print(0.5f);
             out.print(static_cast<jboolean>(1));
             out.println(text("x"));
             out.write(bytesOf("yz"));  // the filter stream's, next to the print stream's own
             // printf takes its format arguments as a Java Object array, here holding one boxed 7,
             // and returns the stream it was called on.
             J_java_io_PrintStream same = out.printf(text("%s!"), javaArray("java/lang/Object",
                                                                            {box(7)}));
             J_java_lang_Appendable appended = out.append(static_cast<jchar>('#'));
             // Flushes before the sink is read, so everything printed has reached it.
             out.flush();
             // The sink reads "1" "0.5" "true" "x\n" "yz" "7!" "#"; then the two 1s show that
             // printf and append returned the same object, and the 0 that checkError saw no error.
             return javaText(sink) + " " + std::to_string(env()->IsSameObject(same, out)) +
                    std::to_string(env()->IsSameObject(appended, out)) +
                    std::to_string(out.checkError());
         }, "10.5truex\nyz7!# 110"},
        {"printStreamWithUnknownEncoding", [] {
             // The 1 is the stream's auto-flush flag; the encoding name is checked as the stream
             // is made.
             return javaText(J_java_io_PrintStream(byteSink(), 1, text("no-such-encoding")));
         }, "threw java.io.UnsupportedEncodingException"},
        {"filterOutputStream", [] {
             J_java_io_OutputStream sink = byteSink();
             J_java_io_FilterOutputStream filter(sink);
             filter.write(static_cast<jint>('A'));
             // Writes two bytes starting at offset 1, so "C" and "D", after the single "A" written
             // before.
             filter.write(bytesOf("BCD"), 1, 2);
             // Closing the filter also closes the byte sink, whose contents still read back
             // afterwards.
             filter.close();
             return javaText(sink);
         }, "ACD"},
        {"inputStreamReads", [] {
             // The resource name is relative to the class's own package, so this opens the class
             // file of String itself.
             J_java_io_InputStream in = classNamed("java.lang.String")
                 .getResourceAsStream(text("String.class"));
             jint first = in.read();
             jbyteArray bytes = env()->NewByteArray(3);
             // Reads up to three bytes into the array and returns how many it read, expected 3.
             jint count = in.read(bytes, 0, 3);
             jbyte rest[3];
             env()->GetByteArrayRegion(bytes, 0, 3, rest);
             in.skip(2);
             // rest[2] is a signed jbyte, so it is shown as unsigned to give a value from 0 to
             // 255. in.available() is the only stream call in this expression, so the unspecified
             // order of the + operands changes nothing.
             std::string shown = number(first) + " " + number(count) + " " +
                                 number(static_cast<unsigned char>(rest[2])) + " " +
                                 std::to_string(in.available() > 0);
             in.close();
             return shown;
         }, "202 3 190 1"},
        {"readWithBadOffsets", [] {
             J_java_io_InputStream in = classNamed("java.lang.String")
                 .getResourceAsStream(text("String.class"));
             // Offset 1 plus length 5 runs past the two-element array, which the stream rejects
             // before reading.
             return number(in.read(env()->NewByteArray(2), 1, 5));
         }, "threw java.lang.IndexOutOfBoundsException"},
        {"missingResourceIsNull", [] {
             // A missing resource gives a null stream rather than an exception.
             return javaText(classNamed("java.lang.String").getResourceAsStream(text("none")));
         }, "<null>"},
        {"throwablePrintsToAPrintStream", [] {
             J_java_io_OutputStream sink = byteSink();
             J_java_lang_Throwable(text("boom")).printStackTrace(J_java_io_PrintStream(sink));
             // The first 26 characters are "java.lang.Throwable: boom" (25) and its line break;
             // the stack frames after them differ from run to run.
             return javaText(sink).substr(0, 26);
         }, "java.lang.Throwable: boom\n"},
        {"closeableInterface", [] {
             // The print stream reaches Java through the Closeable interface; the fixed text is
             // returned only if close raises nothing.
             J_java_io_Closeable closeable = J_java_io_PrintStream(byteSink());
             closeable.close();
             return std::string("closed");
         }, "closed"},
    });
}

TEST_F(JavaIo, CharacterWriters) {
    runCalls({
        {"printWriterOverAWriter", [] {
             J_java_io_Writer sink = charSink();
             // The writer's text reads "3" "2.5" "b" "7" "!" and a line break, then "1" shows that
             // printf returned the same writer.
             J_java_io_PrintWriter out(sink);
             out.print(static_cast<jint>(3));
             out.print(2.5);
             // Writes one character from offset 1 of "ab", so only "b".
             out.write(text("ab"), 1, 1);
             // A null Locale asks the formatter for no localisation of "%d".
             J_java_io_PrintWriter same = out.printf(J_java_util_Locale(nullptr), text("%d"),
                                                     javaArray("java/lang/Object", {box(7)}));
             out.append(static_cast<jchar>('!'));
             out.println();
             out.flush();
             return javaText(sink) + std::to_string(env()->IsSameObject(same, out));
         }, "32.5b7!\n1"},
        {"writerMembers", [] {
             J_java_io_Writer sink = charSink();
             sink.write(text("xy"));
             // Viewed as a CharSequence, so the append overload taking a CharSequence runs.
             sink.append(J_java_lang_CharSequence(static_cast<jobject>(String(text("z"), nullptr))));
             jcharArray chars = env()->NewCharArray(1);
             const jchar w = 'w';
             env()->SetCharArrayRegion(chars, 0, 1, &w);
             sink.write(chars);
             // Closing a StringWriter leaves its text readable.
             sink.close();
             return javaText(sink);
         }, "xyzw"},
        {"writeOutOfRange", [] { charSink().write(text("ab"), 1, 5); return std::string(); },
         "threw java.lang.IndexOutOfBoundsException"},
        {"printWriterOnAMissingFolder", [] {
             // The writer opens the file at once, and a folder that does not exist makes that
             // fail.
             return javaText(J_java_io_PrintWriter(text("/qvtest-no-such-folder/x")));
         }, "threw java.io.FileNotFoundException"},
        {"printWriterOnAFile", [] {
             File file = temporaryFile(".txt");
             J_java_io_PrintWriter out(file);
             out.print(text("12345"));
             // Closing flushes the writer's buffer into the file; the length of 5 counts the bytes
             // of "12345".
             out.close();
             return number(file.length());
         }, "5"},
        {"throwablePrintsToAPrintWriter", [] {
             J_java_io_Writer sink = charSink();
             // As with the print stream, 26 characters keep only the first line,
             // "java.lang.Throwable: bang" and its line break.
             J_java_lang_Throwable(text("bang")).printStackTrace(J_java_io_PrintWriter(sink));
             return javaText(sink).substr(0, 26);
         }, "java.lang.Throwable: bang\n"},
    });
}

TEST_F(JavaIo, Files) {
    runCalls({
        {"temporaryFileAndDelete", [] {
             // Shows exists and isFile (both 1), then the delete result (1) and exists afterwards
             // (0), giving "11 10".
             File file = temporaryFile(".txt");
             std::string shown = std::to_string(file.exists()) + std::to_string(file.isFile());
             shown += " " + std::to_string(file._delete());
             return shown + std::to_string(file.exists());
         }, "11 10"},
        {"parentOfTheRootIsNull", [] {
             File root(text("/"));
             // The root has no parent, so both the File and the String forms come back null.
             return javaText(root.getParentFile()) + " " + show(root.getParent());
         }, "<null> <null>"},
        {"listingThroughJavaFilters", [] {
             File folder = temporaryFile("");
             folder._delete();
             // Deleting the fresh empty file and making a folder of its name gives a folder no
             // other run uses.
             folder.mkdir();
             File text1(folder, text("a.txt"));
             File data(folder, text("b.dat"));
             text1.createNewFile();
             data.createNewFile();
             // Each Java filter from the fixture lets through one of the two files, while the
             // unfiltered list holds both.
             std::string shown = lengthOf(folder.listFiles(J_qvtest_fixture_Library::textFiles())) +
                                 " " + lengthOf(folder.list(J_qvtest_fixture_Library::namesStartingWith(
                                           text("b")))) + " " + lengthOf(folder.list());
             // The files go before the folder, since a folder that still holds files is not
             // deleted.
             text1._delete();
             data._delete();
             folder._delete();
             return shown;
         }, "length 1 length 1 length 2"},
        {"listOfAMissingFolderIsNull", [] {
             // Listing a folder that does not exist gives a null array, not an empty one.
             return lengthOf(File(text("/qvtest-no-such-folder")).list());
         }, "<null>"},
        {"rootsAndConversions", [] {
             File tmp(text("/tmp"));
             // One root on this system; the URI of the existing folder /tmp ends in a slash, while
             // the Path keeps "/tmp".
             return lengthOf(File::listRoots()) + " " + show(tmp.toURI().toString()) + " " +
                    javaText(tmp.toPath()) + " " + show(tmp.toURL().getProtocol());
         }, "length 1 file:/tmp/ /tmp file"},
        {"compareToThroughComparable", [] {
             // The temporary File lives as long as the reference bound to it; compareTo here is
             // the interface's, taking an Object.
             const J_java_lang_Comparable &a = File(text("/a"));
             // File's own compareTo(File); the paths differ by one letter, giving -1 one way and 1
             // the other.
             return number(a.compareTo(J_java_lang_Object(File(text("/b"))))) + " " +
                    number(File(text("/b")).compareTo(File(text("/a"))));
         }, "-1 1"},
        {"compareToWithANonFile", [] {
             const J_java_lang_Comparable &a = File(text("/a"));
             // File's comparison casts its argument to File, so a String fails.
             return number(a.compareTo(J_java_lang_Object(String(text("/b"), nullptr))));
         }, "threw java.lang.ClassCastException"},
        {"fileFromANonFileUri", [] {
             // A File can be made only from a URI with the "file" scheme.
             return javaText(File(J_java_net_URI(text("http://host/x"))));
         }, "threw java.lang.IllegalArgumentException"},
    });
}

TEST_F(JavaIo, UrisAndUrls) {
    runCalls({
        {"uriParts", [] {
             // Each part of this URI is read back: host, port, query, fragment, user information
             // and path.
             J_java_net_URI uri(text("http://user@host:8080/p/q?x=1#frag"));
             return show(uri.getHost()) + " " + number(uri.getPort()) + " " + show(uri.getQuery()) +
                    " " + show(uri.getFragment()) + " " + show(uri.getUserInfo()) + " " +
                    show(uri.getPath());
         }, "host 8080 x=1 frag user /p/q"},
        {"missingPartsAreNull", [] {
             J_java_net_URI uri(text("http://host/"));
             // A missing port reads -1, while the missing query and fragment read null.
             return show(uri.getQuery()) + " " + number(uri.getPort()) + " " + show(uri.getFragment());
         }, "<null> -1 <null>"},
        {"componentsAreQuoted", [] {
             // The four-part constructor quotes the space in the path as %20.
             return show(J_java_net_URI(text("http"), text("h"), text("/a b"), text("f"))
                             .toASCIIString());
         }, "http://h/a%20b#f"},
        {"malformedText", [] { return javaText(J_java_net_URI(text("a b"))); },
         "threw java.net.URISyntaxException"},
        {"createMalformed", [] { return javaText(J_java_net_URI::create(text("a b"))); },
         "threw java.lang.IllegalArgumentException"},
        {"resolveNormalizeRelativize", [] {
             // create raises an unchecked IllegalArgumentException for text the constructor would
             // reject with URISyntaxException.
             J_java_net_URI base = J_java_net_URI::create(text("http://h/a/b/"));
             // "../c" against "/a/b/" climbs to "/a/c"; "d" joins as "/a/b/d"; normalize drops "."
             // and "b/.."; relativize leaves "e".
             return show(base.resolve(text("../c")).toString()) + " " +
                    show(base.resolve(J_java_net_URI(text("d"))).toString()) + " " +
                    show(J_java_net_URI(text("http://h/a/./b/../c")).normalize().toString()) + " " +
                    show(base.relativize(J_java_net_URI(text("http://h/a/b/e"))).toString());
         }, "http://h/a/c http://h/a/b/d http://h/a/c e"},
        {"compareToBothForms", [] {
             J_java_net_URI a(text("a:x"));
             J_java_net_URI b(text("b:x"));
             // Both compareTo forms compare "a" before "b", so each gives 1, and equals with a
             // separate equal URI gives the third 1.
             return number(a.compareTo(b) < 0) + number(a.compareTo(J_java_lang_Object(b)) < 0) +
                    number(a.equals(J_java_lang_Object(J_java_net_URI(text("a:x")))));
         }, "111"},
        {"urlParts", [] {
             J_java_net_URL url(text("http://h:81/f?q#r"));
             // getPort gives the 81 written in the URL, getDefaultPort the scheme's 80; the URL's
             // ref and the URI's fragment are both "r".
             return show(url.getProtocol()) + " " + number(url.getPort()) + " " +
                    number(url.getDefaultPort()) + " " + show(url.getRef()) + " " +
                    show(url.getQuery()) + " " + show(url.toURI().getFragment());
         }, "http 81 80 r q r"},
        {"urlWithoutPartsGivesNull", [] {
             J_java_net_URL url(text("http://h/"));
             return show(url.getRef()) + " " + show(url.getUserInfo()) + " " + number(url.getPort());
         }, "<null> <null> -1"},
        {"malformedUrl", [] { return javaText(J_java_net_URL(text("nope"))); },
         "threw java.net.MalformedURLException"},
        {"urlInAContext", [] {
             // The relative "c" replaces the context's last segment "b".
             return show(J_java_net_URL(J_java_net_URL(text("http://h/a/b")), text("c"))
                             .toExternalForm());
         }, "http://h/a/c"},
    });
}

TEST_F(JavaIo, UrlConnectionsHandlersAndProxies) {
    runCalls({
        {"fileConnection", [] {
             File file = temporaryFile(".txt");
             // Writes the five bytes of "hello" into the file before the connection reads it.
             J_java_io_PrintStream(file).print(text("hello"));
             J_java_net_URLConnection connection = file.toURI().toURL().openConnection();
             connection.connect();
             // 5 bytes, a type guessed from ".txt", 104 as the first byte, null for an absent
             // header and the default 7 given for it, read permission, and the file protocol.
             std::string shown = number(connection.getContentLength()) + " " +
                                 show(connection.getContentType()) + " " +
                                 number(connection.getInputStream().read()) + " " +
                                 show(connection.getHeaderField(text("qvtest-none"))) + " " +
                                 number(connection.getHeaderFieldInt(text("qvtest-none"), 7)) + " " +
                                 show(connection.getPermission().getActions()) + " " +
                                 show(connection.getURL().getProtocol());
             connection.getInputStream().close();
             return shown;
         }, "5 text/plain 104 <null> 7 read file"},
        {"staticGuesses", [] {
             // Both static members go by the name's extension only; the file name map comes back
             // as an interface proxy.
             return show(J_java_net_URLConnection::guessContentTypeFromName(text("a.html"))) + " " +
                    show(J_java_net_URLConnection::getFileNameMap().getContentTypeFor(text("b.txt")));
         }, "text/html text/plain"},
        {"proxyTypeStatics", [] {
             J_java_net_Proxy$Type http = J_java_net_Proxy$Type::valueOf(text("HTTP"));
             // valueOf matches the constant's exact name; values gives all three constants.
             return show(http.name()) + " " + lengthOf(J_java_net_Proxy$Type::values());
         }, "HTTP length 3"},
        {"proxyTypeUnknownName", [] { return javaText(J_java_net_Proxy$Type::valueOf(text("FTP"))); },
         "threw java.lang.IllegalArgumentException"},
        {"proxyWithoutAddress", [] {
             // An HTTP proxy needs an address, so a null one is rejected.
             return javaText(J_java_net_Proxy(J_java_net_Proxy$Type::valueOf(text("HTTP")),
                                              J_java_net_SocketAddress(nullptr)));
         }, "threw java.lang.IllegalArgumentException"},
        {"abstractContentHandler", [] { return javaText(J_java_net_ContentHandler()); },
         "threw java.lang.InstantiationException"},
        {"abstractSocketAddress", [] { return javaText(J_java_net_SocketAddress()); },
         "threw java.lang.InstantiationException"},
        {"abstractStreamHandler", [] { return javaText(J_java_net_URLStreamHandler()); },
         "threw java.lang.InstantiationException"},
    });
}

TEST_F(JavaIo, Security) {
    runCalls({
        {"abstractPermission", [] { return javaText(J_java_security_Permission(text("x"))); },
         "threw java.lang.InstantiationException"},
        {"abstractPermissionCollection", [] {
             return javaText(J_java_security_PermissionCollection());
         }, "threw java.lang.InstantiationException"},
        {"permissionAndItsCollection", [] {
             // The URL comes from the folder's URI, which ends in a slash, so the permission's
             // name is "/tmp/".
             J_java_security_Permission read = File(text("/tmp")).toURI().toURL().openConnection()
                 .getPermission();
             J_java_security_PermissionCollection all = read.newPermissionCollection();
             all.add(read);
             // The collection implies the permission just added, and elements gives an enumeration
             // that is not null.
             std::string shown = show(read.getName()) + " " + std::to_string(all.implies(read)) +
                                 " " + nullOr(all.elements(), "elements");
             // With no guarded object this returns without throwing here, otherwise the entry
             // would show an exception.
             read.checkGuard(none());
             all.setReadOnly();
             return shown + " " + std::to_string(all.isReadOnly());
         }, "/tmp/ 1 elements 1"},
        {"addingToAReadOnlyCollection", [] {
             J_java_security_Permission read = File(text("/tmp")).toURI().toURL().openConnection()
                 .getPermission();
             J_java_security_PermissionCollection all = read.newPermissionCollection();
             all.setReadOnly();
             // Once read-only, the collection refuses any addition.
             all.add(read);
             return std::string();
         }, "threw java.lang.SecurityException"},
        {"codeSourceAndDomain", [] {
             // The certificates stay null; the domain has no permissions and no class loader, and
             // an empty array of principals.
             J_java_security_CodeSource source(J_java_net_URL(text("file:/tmp/")), nullptr);
             J_java_security_ProtectionDomain domain(source, J_java_security_PermissionCollection(nullptr));
             return show(source.getLocation().toExternalForm()) + " " +
                    lengthOf(source.getCertificates()) + " " + std::to_string(source.implies(source)) +
                    " " + javaText(domain.getPermissions()) + " " + javaText(domain.getClassLoader()) +
                    " " + lengthOf(domain.getPrincipals()) + " " +
                    nullOr(domain.getCodeSource(), "source");
         }, "file:/tmp/ <null> 1 <null> <null> length 0 source"},
        {"contextDeniesWhatItsDomainLacks", [] {
             J_java_security_ProtectionDomain domain(
                 J_java_security_CodeSource(J_java_net_URL(nullptr), nullptr),
                 J_java_security_PermissionCollection(nullptr));
             J_java_security_AccessControlContext context(
                 javaArray("java/security/ProtectionDomain", {domain}));
             J_java_security_Permission read = File(text("/tmp")).toURI().toURL().openConnection()
                 .getPermission();
             // Read before the check; the check throws, so this text is never returned.
             std::string combiner = javaText(context.getDomainCombiner());
             // The context's one domain holds no permissions, so the read permission is denied.
             context.checkPermission(read);
             return combiner;
         }, "threw java.security.AccessControlException"},
        {"classProtectionDomain", [] {
             // Shows only that String's class has a protection domain object.
             return nullOr(classNamed("java.lang.String").getProtectionDomain(), "domain");
         }, "domain"},
        {"javaImplementations", [] {
             J_java_security_Principal alice = J_qvtest_fixture_Library::principal(text("alice"));
             // The fixture's principal does not imply an empty Subject, and its action's run
             // returns the text it was given.
             return show(alice.getName()) + " " +
                    std::to_string(alice.implies(J_javax_security_auth_Subject())) + " " +
                    javaText(J_qvtest_fixture_Library::answer(text("42")).run());
         }, "alice 0 42"},
        {"exceptionOfAnAction", [] {
             // The fixture's exception action raises an IOException, which reaches the caller
             // unchanged when run is called directly.
             return javaText(J_qvtest_fixture_Library::failing(text("no")).run());
         }, "threw java.io.IOException"},
    });
}

TEST_F(JavaIo, Subject) {
    using Subject = J_javax_security_auth_Subject;
    runCalls({
        {"emptySubject", [] {
             Subject subject;
             // A new Subject starts writable; after setReadOnly it reads 1, and its three sets are
             // there even though empty.
             std::string before = std::to_string(subject.isReadOnly());
             subject.setReadOnly();
             return before + std::to_string(subject.isReadOnly()) + " " +
                    nullOr(subject.getPrincipals(), "set") + " " +
                    nullOr(subject.getPublicCredentials(), "set") + " " +
                    nullOr(subject.getPrivateCredentials(classNamed("java.lang.String")), "set");
         }, "01 set set set"},
        {"doAsChosenByTheActionType", [] {
             Subject subject;
             // The action's type picks the doAs overload; doAsPrivileged runs with a null context
             // and still returns the action's result.
             return javaText(Subject::doAs(subject, J_qvtest_fixture_Library::answer(text("ran")))) +
                    " " + javaText(Subject::doAsPrivileged(
                              subject, J_qvtest_fixture_Library::answer(text("too")),
                              J_java_security_AccessControlContext(static_cast<jobject>(nullptr))));
         }, "ran too"},
        {"failingExceptionAction", [] {
             // Through doAs, the exception action's IOException arrives wrapped in a
             // PrivilegedActionException.
             return javaText(Subject::doAs(Subject(), J_qvtest_fixture_Library::failing(text("no"))));
         }, "threw java.security.PrivilegedActionException"},
        {"contextWithoutSubject", [] {
             J_java_security_AccessControlContext context(
                 javaArray("java/security/ProtectionDomain", {}));
             // A context with no domains carries no Subject.
             return javaText(Subject::getSubject(context));
         }, "<null>"},
        {"nullSets", [] {
             J_java_util_Set noSet(nullptr);
             // The 0 makes the Subject writable; null sets are refused as it is made.
             return javaText(Subject(0, noSet, noSet, noSet));
         }, "threw java.lang.NullPointerException"},
    });
}

TEST_F(JavaIo, Text) {
    runCalls({
        {"formatAndParse", [] {
             // The raw jstring is handed to newJava as the constructor's one String argument;
             // "#,##0" groups digits by three.
             J_java_text_Format format = newJava("java/text/DecimalFormat", "(Ljava/lang/String;)V",
                                                 text("#,##0").getJstring());
             J_java_text_ParsePosition position(0);
             // Parsing stops at "x", so 12 is read and the position moves to index 2.
             J_java_lang_Object parsed = format.parseObject(text("12x"), position);
             return show(format.format(box(1234))) + " " + javaText(parsed) + " " +
                    number(position.getIndex()) + " " + javaClassOf(format.clone());
         }, "1,234 12 2 java.text.DecimalFormat"},
        {"parseFailure", [] {
             J_java_text_Format format = newJava("java/text/DecimalFormat", "()V");
             // Without a position, text that does not parse raises ParseException.
             return javaText(format.parseObject(text("x")));
         }, "threw java.text.ParseException"},
        {"parseFailureWithAPosition", [] {
             J_java_text_Format format = newJava("java/text/DecimalFormat", "()V");
             J_java_text_ParsePosition position(0);
             // With a position, the same failure returns null and records error index 0 instead of
             // throwing.
             std::string parsed = javaText(format.parseObject(text("x"), position));
             return parsed + " " + number(position.getErrorIndex());
         }, "<null> 0"},
        {"formatIntoABuffer", [] {
             J_java_text_Format format = newJava("java/text/DecimalFormat", "(Ljava/lang/String;)V",
                                                 text("#,##0").getJstring());
             J_java_lang_StringBuffer buffer(text("n="));
             J_java_text_FieldPosition field(0);
             // Field 0 is the integer field; its span 2-7 counts from the start of the buffer,
             // past "n=", over "1,234". The result is the buffer itself, and a field made from a
             // number has no attribute.
             J_java_lang_StringBuffer result = format.format(box(1234), buffer, field);
             return show(buffer.toString()) + " " + number(field.getBeginIndex()) + "-" +
                    number(field.getEndIndex()) + " " +
                    std::to_string(env()->IsSameObject(result, buffer)) + " " +
                    javaText(field.getFieldAttribute());
         }, "n=1,234 2-7 1 <null>"},
        {"attributedIterator", [] {
             J_java_text_Format format = newJava("java/text/DecimalFormat", "()V");
             J_java_text_AttributedCharacterIterator chars = format.formatToCharacterIterator(box(5));
             // Reads the public static INTEGER constant of NumberFormat.Field by reflection; a
             // static field is read with a null object.
             J_java_text_Format$Field integer(J_java_lang_Object(
                 classNamed("java.text.NumberFormat$Field").getField(text("INTEGER")).get(none())));
             const J_java_text_AttributedCharacterIterator$Attribute &key = integer;
             // Formatting 5 gives "5", so first returns its code 53; the integer run covers just
             // index 0, ending at limit 1.
             std::string shown = number(chars.first()) + " ";
             shown += number(chars.getRunLimit()) + " " + number(chars.getRunStart(key)) + " " +
                     javaText(chars.getAttribute(key)) + " " + nullOr(chars.getAllAttributeKeys(), "keys");
             // next past the last character returns the iterator's DONE value, 65535.
             return shown + " " + number(chars.next()) + " " + show(key.toString());
         }, "53 1 0 java.text.NumberFormat$Field(integer) keys 65535 "
            "java.text.NumberFormat$Field(integer)"},
        {"plainIterator", [] {
             J_java_text_CharacterIterator chars(newJava("java/text/StringCharacterIterator",
                                                         "(Ljava/lang/String;)V",
                                                         text("ab").getJstring()));
             // One statement per move: the operands of + run in no fixed order.
             std::string shown = number(chars.last()) + " ";
             // From "b" (98), previous reaches "a" (97), then at the start returns DONE (65535).
             shown += number(chars.previous()) + " ";
             shown += number(chars.previous()) + " ";
             // Index 2 is the end of "ab", allowed but holding no character, so it also returns
             // DONE.
             shown += number(chars.setIndex(2)) + " ";
             return shown + javaClassOf(chars.clone());
         }, "98 97 65535 65535 java.text.StringCharacterIterator"},
        {"setIndexOutOfRange", [] {
             J_java_text_CharacterIterator chars(newJava("java/text/StringCharacterIterator",
                                                         "(Ljava/lang/String;)V",
                                                         text("ab").getJstring()));
             // Index 9 lies outside 0 to 2, and setIndex rejects it.
             return number(chars.setIndex(9));
         }, "threw java.lang.IllegalArgumentException"},
    });
}

}  // namespace
