// The java.nio proxies against the running virtual machine: buffers filled
// and read back, a file channel written and read under a lock, a charset's
// coders, paths resolved and a directory listed, a watch key polled, and a
// file's attributes read. Each test is a short sequence of the calls a
// caller makes, checked against what Java answers.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "LibraryCalls.h"
#include "TestTemp.h"
#include "java/io/J_java_io_File.h"
#include "java/lang/J_java_lang_CharSequence.h"
#include "java/lang/J_java_lang_Class.h"
#include "java/lang/J_java_lang_Object.h"
#include "java/nio/J_java_nio_ByteBuffer.h"
#include "java/nio/J_java_nio_ByteOrder.h"
#include "java/nio/J_java_nio_CharBuffer.h"
#include "java/nio/J_java_nio_DoubleBuffer.h"
#include "java/nio/J_java_nio_FloatBuffer.h"
#include "java/nio/J_java_nio_IntBuffer.h"
#include "java/nio/J_java_nio_LongBuffer.h"
#include "java/nio/J_java_nio_ShortBuffer.h"
#include "java/nio/channels/J_java_nio_channels_FileChannel.h"
#include "java/nio/channels/J_java_nio_channels_FileLock.h"
#include "java/nio/charset/J_java_nio_charset_Charset.h"
#include "java/nio/charset/J_java_nio_charset_CharsetDecoder.h"
#include "java/nio/charset/J_java_nio_charset_CharsetEncoder.h"
#include "java/nio/charset/J_java_nio_charset_CoderResult.h"
#include "java/nio/file/J_java_nio_file_DirectoryStream$Filter.h"
#include "java/nio/file/J_java_nio_file_DirectoryStream.h"
#include "java/nio/file/J_java_nio_file_FileStore.h"
#include "java/nio/file/J_java_nio_file_FileSystem.h"
#include "java/nio/file/J_java_nio_file_Path.h"
#include "java/nio/file/J_java_nio_file_WatchKey.h"
#include "java/nio/file/J_java_nio_file_WatchService.h"
#include "java/nio/file/attribute/J_java_nio_file_attribute_BasicFileAttributes.h"
#include "java/nio/file/attribute/J_java_nio_file_attribute_FileTime.h"
#include "java/nio/file/attribute/J_java_nio_file_attribute_UserPrincipal.h"
#include "java/nio/file/attribute/J_java_nio_file_attribute_UserPrincipalLookupService.h"
#include "java/nio/file/spi/J_java_nio_file_spi_FileSystemProvider.h"
#include "java/time/J_java_time_Instant.h"
#include "java/util/J_java_util_Iterator.h"
#include "java/util/J_java_util_List.h"
#include "java/util/J_java_util_Map.h"
#include "java/util/concurrent/J_java_util_concurrent_TimeUnit.h"

namespace {

using proxytest::env;
using proxytest::show;
using proxytest::text;
using proxytest::Call;
using proxytest::javaArray;
using proxytest::newJava;
using proxytest::runCalls;
using proxytest::thrownBy;

using ByteBuffer = J_java_nio_ByteBuffer;
using CharBuffer = J_java_nio_CharBuffer;
using Charset = J_java_nio_charset_Charset;
using FileChannel = J_java_nio_channels_FileChannel;
using FileTime = J_java_nio_file_attribute_FileTime;
using Path = J_java_nio_file_Path;
using Provider = J_java_nio_file_spi_FileSystemProvider;
using TimeUnit = J_java_util_concurrent_TimeUnit;

// The element class of the array FileChannel.open takes; openOptions fills it with
// StandardOpenOption constants, which are OpenOption values.
const char kOpenOption[] = "java/nio/file/OpenOption";
const char kStandardOpenOption[] = "java/nio/file/StandardOpenOption";

// Two proxies (or references) stand for the same Java object.
bool same(jobject a, jobject b) { return env()->IsSameObject(a, b); }

// The value of a static object field, as a local reference.
jobject staticField(const char *jniClass, const char *name, const char *signature) {
    // Unlike the shared helper, this version does not delete the class reference: it stays in the
    // test's local frame until TearDown pops that frame.
    jclass cls = env()->FindClass(jniClass);
    return env()->GetStaticObjectField(cls, env()->GetStaticFieldID(cls, name, signature));
}

// Copies the listed bytes into a new Java array of the same length, so {10, 20, 30, 40} gives a
// four-element array holding those values in order.
jbyteArray byteArray(std::initializer_list<jbyte> bytes) {
    jbyteArray array = env()->NewByteArray(static_cast<jsize>(bytes.size()));
    env()->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), bytes.begin());
    return array;
}

// An array of the named standard open options, as FileChannel.open takes it.
jobjectArray openOptions(std::initializer_list<const char *> names) {
    // Each name is read as a static field of StandardOpenOption. For example, {"CREATE", "WRITE"}
    // gives a two-element OpenOption array in that order, matching the varargs parameter the proxy
    // takes as an array.
    jobjectArray array = env()->NewObjectArray(static_cast<jsize>(names.size()),
                                               env()->FindClass(kOpenOption), nullptr);
    jsize i = 0;
    for (const char *name : names)
        env()->SetObjectArrayElement(array, i++, staticField(kStandardOpenOption, name,
                                                             "Ljava/nio/file/StandardOpenOption;"));
    return array;
}

// --- Buffers -----------------------------------------------------------

using Buffers = proxytest::LibraryCalls;

// The puts fill 29 of the 32 bytes. After flip the limit is 29, so reading every value back leaves
// nothing remaining, and one more relative get underflows.
TEST_F(Buffers, ByteBufferIsFilledAndReadBack) {
    ByteBuffer buffer = ByteBuffer::allocate(32);
    // Each put returns the buffer proxy, so the calls chain on the one Java buffer.
    buffer.putInt(0x01020304).putDouble(2.5).putFloat(0.1f).putLong(-5000000000LL);
    buffer.put(static_cast<jbyte>(-1)).putChar(0xFFFF).putShort(-2);
    EXPECT_EQ(buffer.position(), 4 + 8 + 4 + 8 + 1 + 2 + 2);
    buffer.flip();  // a Buffer member, reached through the byte buffer
    // Values come back in the order they were written, with the default big-endian order checked
    // below.
    EXPECT_EQ(buffer.getInt(), 0x01020304);
    EXPECT_EQ(buffer.getDouble(), 2.5);
    EXPECT_EQ(buffer.getFloat(), 0.1f);
    EXPECT_EQ(buffer.getLong(), -5000000000LL);
    EXPECT_EQ(buffer.get(), -1);  // bytes are signed
    EXPECT_EQ(buffer.getChar(), 0xFFFF);  // chars are not
    EXPECT_EQ(buffer.getShort(), -2);
    // Proxy booleans are compared as 0 and 1 throughout, not as true and false.
    EXPECT_EQ(buffer.hasRemaining(), 0);
    EXPECT_EQ(show(buffer.order().toString()), "BIG_ENDIAN");
    // The position stays at the limit of 29, so the get below still finds nothing left.
    EXPECT_EQ(buffer.getInt(0), 0x01020304);  // absolute read moves nothing
    EXPECT_EQ(thrownBy([&] { buffer.get(); }),
              "threw java.nio.BufferUnderflowException");
}

// wrap(bytes, 1, 2) sets position 1 and limit 3 over the whole four-byte array. That gives
// remaining 2, and the first get returns element 1, which is 20.
TEST_F(Buffers, WrappedArrayIsTheBackingArray) {
    jbyteArray bytes = byteArray({10, 20, 30, 40});
    ByteBuffer buffer = ByteBuffer::wrap(bytes, 1, 2);
    EXPECT_EQ(buffer.remaining(), 2);
    EXPECT_EQ(buffer.get(), 20);
    // The absolute index counts from the start of the array, not from the wrap offset, so index 2
    // lands on the caller's third byte.
    buffer.put(2, static_cast<jbyte>(99));  // writes through to the caller's array
    jbyte seen[4];
    env()->GetByteArrayRegion(bytes, 0, 4, seen);
    EXPECT_EQ(seen[2], 99);
    EXPECT_EQ(buffer.hasArray(), 1);
    EXPECT_TRUE(same(buffer.array(), bytes));
    // A direct buffer has no array: Java's exception, the proxy unchanged.
    ByteBuffer direct = ByteBuffer::allocateDirect(8);
    // The exception is caught as a C++ exception, and the direct proxy stays usable afterwards:
    // capacity still answers 8.
    EXPECT_EQ(thrownBy([&] { direct.array(); }),
              "threw java.lang.UnsupportedOperationException");
    EXPECT_EQ(direct.capacity(), 8);
}

// The five typed buffers: an element put at an index and at the position,
// read back, and the view of a byte buffer.
TEST_F(Buffers, TypedBuffersKeepTheirElements) {
    // Each row runs on its own, and an exception thrown in one row becomes its "threw ..." text
    // rather than ending the table.
    runCalls({
        {"int put(index, element)", [] {
             J_java_nio_IntBuffer b = J_java_nio_IntBuffer::allocate(4);
             // An absolute put leaves the other elements at zero, so get(0) answers 0.
             b.put(2, 7);
             return std::to_string(b.get(2)) + " " + std::to_string(b.get(0));
         }, "7 0"},
        {"short keeps its sign", [] {
             J_java_nio_ShortBuffer b = J_java_nio_ShortBuffer::allocate(2);
             // A relative put writes at position 0, which the absolute get(0) then reads back.
             b.put(static_cast<jshort>(-300));
             return std::to_string(b.get(0));
         }, "-300"},
        {"long keeps 64 bits", [] {
             J_java_nio_LongBuffer b = J_java_nio_LongBuffer::allocate(1);
             // An absolute put leaves the position at 0, so the relative get reads that same
             // element.
             b.put(0, static_cast<jlong>(0x7FFFFFFFFFFFFFFF));
             return std::to_string(b.get());
         }, "9223372036854775807"},
        {"float bit for bit", [] {
             J_java_nio_FloatBuffer b = J_java_nio_FloatBuffer::allocate(1);
             // The float crosses the bridge and back; equality with the C++ value shows no bits
             // changed.
             b.put(1.0f / 3.0f);
             return std::string(b.get(0) == 1.0f / 3.0f ? "same" : "changed");
         }, "same"},
        {"double bit for bit", [] {
             J_java_nio_DoubleBuffer b = J_java_nio_DoubleBuffer::allocate(1);
             b.put(0, 0.1);
             return std::string(b.get(0) == 0.1 ? "same" : "changed");
         }, "same"},
        {"int view of bytes", [] {
             ByteBuffer bytes = ByteBuffer::allocate(8);
             // The int is written at byte offset 4. The int view shares the bytes and the
             // big-endian order, so its index 1 covers bytes 4 to 7.
             bytes.putInt(4, -42);
             return std::to_string(bytes.asIntBuffer().get(1));
         }, "-42"},
        {"wrapped int array, bulk get", [] {
             // A bulk get of 2 elements copies 5 and 6 into target and moves the position from 0
             // to 2. The arrays are deleted by hand before the lambda returns.
             jintArray source = env()->NewIntArray(3);
             const jint values[] = {5, 6, 7};
             env()->SetIntArrayRegion(source, 0, 3, values);
             J_java_nio_IntBuffer b = J_java_nio_IntBuffer::wrap(source);
             jintArray target = env()->NewIntArray(2);
             b.get(target, 0, 2);
             jint read[2];
             env()->GetIntArrayRegion(target, 0, 2, read);
             env()->DeleteLocalRef(source);
             env()->DeleteLocalRef(target);
             return std::to_string(read[0]) + " " + std::to_string(read[1]) + " at " +
                    std::to_string(b.position());
         }, "5 6 at 2"},
    });
}

TEST_F(Buffers, CharBufferIsACharSequence) {
    // Seven UTF-8 bytes become five Java chars, because two of the letters take two bytes each.
    // That is what length() and charAt(2) check.
    QOTString word = text("gr\xc3\xbc\xc3\x9f" "e");
    CharBuffer chars = CharBuffer::wrap(J_java_lang_CharSequence(word.getJstring()));
    EXPECT_EQ(chars.length(), 5);
    EXPECT_EQ(chars.charAt(2), 0xFC);
    // Binding to the CharSequence base shows the call still reaches the buffer's own toString.
    const J_java_lang_CharSequence &sequence = chars;  // its own toString, through the base
    EXPECT_EQ(show(sequence.toString()), "gr\xc3\xbc\xc3\x9f" "e");
    // After the two puts the position is 3. flip sets the limit to 3, get takes the first char,
    // and toString then shows only the remaining "ab".
    CharBuffer written = CharBuffer::allocate(4);
    written.put(static_cast<jchar>(0xFFFF)).put(text("ab"));
    written.flip();
    EXPECT_EQ(written.get(), 0xFFFF);
    EXPECT_EQ(show(written.toString()), "ab");
    // A null string reaches Java as null. Java's NullPointerException comes back as a C++
    // exception, not a crash.
    EXPECT_EQ(thrownBy([&] { written.put(QOTString(static_cast<jstring>(nullptr))); }),
              "threw java.lang.NullPointerException");
}

// --- Files: a temporary directory per test -------------------------------

class Files : public proxytest::LibraryCalls {
protected:
    // The base SetUp runs first, so the directory and provider references live in the test's local
    // frame.
    void SetUp() override {
        LibraryCalls::SetUp();
        // The folder's path becomes a File and then a Path, which the tests resolve names against.
        directory = J_java_io_File(text(folder.path().c_str())).toPath();
        provider = directory.getFileSystem().provider();
    }


    // Opens `name` in the directory with the given standard open options.
    FileChannel open(const char *name, std::initializer_list<const char *> options) const {
        // Every name is resolved inside this test's own directory, so names do not clash between
        // tests.
        return FileChannel::open(directory.resolve(text(name)), openOptions(options));
    }

    // Writes the UTF-8 bytes of content into name, creating the file if needed, then closes the
    // channel so later reads and listings see the file.
    void writeFile(const char *name, const char *content) const {
        FileChannel channel = open(name, {"CREATE", "WRITE"});
        QOTString bytes = text(content);
        channel.write(Charset::forName(text("UTF-8")).encode(bytes));
        // close is reached through the AbstractInterruptibleChannel base, chosen by the cast.
        static_cast<const J_java_nio_channels_spi_AbstractInterruptibleChannel &>(channel).close();
    }

    // As a default member initializer, this runs at construction, before SetUp, so the folder's
    // path is ready there.
    const testtemp::Folder folder{"qvdbc-nio"};
    // Both start as null proxies and are set by SetUp.
    Path directory{nullptr};
    Provider provider{nullptr};
};

// CREATE_NEW fails if the file already exists; each test's fresh directory keeps it from existing.
TEST_F(Files, ChannelWritesAndReadsBackUnderALock) {
    FileChannel channel = open("data.bin", {"CREATE_NEW", "READ", "WRITE"});
    // lock() with no arguments takes an exclusive lock over the whole file, so isShared answers 0.
    J_java_nio_channels_FileLock lock = channel.lock();
    EXPECT_EQ(lock.isValid(), 1);
    EXPECT_EQ(lock.isShared(), 0);
    EXPECT_TRUE(same(lock.channel(), channel));

    ByteBuffer out = ByteBuffer::allocate(8);
    // flip sets the limit to 8, so the write sends exactly the eight bytes of the long.
    out.putLong(0x0102030405060708LL).flip();
    EXPECT_EQ(channel.write(out), 8);
    EXPECT_EQ(channel.size(), 8);
    // position answers the seekable channel, the same Java object.
    EXPECT_TRUE(same(channel.position(0), channel));

    ByteBuffer in = ByteBuffer::allocate(16);
    // The first read fills 8 of the 16 bytes. The second finds the end of the file, and getLong(0)
    // reads the first eight bytes without moving the position.
    EXPECT_EQ(channel.read(in), 8);
    EXPECT_EQ(channel.read(in), -1);  // end of file comes back as -1
    EXPECT_EQ(in.getLong(0), 0x0102030405060708LL);
    // Reading at position 6 returns the last 2 bytes of the 8-byte file and leaves the channel's
    // position unchanged.
    EXPECT_EQ(channel.read(ByteBuffer::allocate(2), 6), 2);  // positioned read

    lock.release();
    EXPECT_EQ(lock.isValid(), 0);
    // The last argument 1 asks for a shared lock on bytes 0 to 3. It can be taken only because the
    // exclusive lock was released above.
    J_java_nio_channels_FileLock shared = channel.tryLock(0, 4, 1);
    EXPECT_EQ(shared.isShared(), 1);
    EXPECT_EQ(shared.size(), 4);
    // Closing the lock also releases it.
    shared.close();

    // Every view of the channel closes the one Java object.
    const J_java_nio_channels_SeekableByteChannel &seekable = channel;
    // Two casts walk from SeekableByteChannel up to Channel. isOpen on that view changes once the
    // channel is closed through another base.
    const J_java_nio_channels_Channel &asChannel =
        static_cast<const J_java_nio_channels_ReadableByteChannel &>(seekable);
    EXPECT_EQ(asChannel.isOpen(), 1);
    static_cast<const J_java_nio_channels_spi_AbstractInterruptibleChannel &>(channel).close();
    EXPECT_EQ(asChannel.isOpen(), 0);
    EXPECT_EQ(thrownBy([&] { channel.size(); }),
              "threw java.nio.channels.ClosedChannelException");
}

TEST_F(Files, ChannelGathersAndScattersBufferArrays) {
    FileChannel channel = open("parts.bin", {"CREATE", "READ", "WRITE"});
    // Each buffer wraps a fresh array, with its position at 0 and its limit at the array's length.
    ByteBuffer first = ByteBuffer::wrap(byteArray({1, 2, 3}));
    ByteBuffer second = ByteBuffer::wrap(byteArray({4, 5}));
    jobjectArray parts = javaArray("java/nio/ByteBuffer", {first, second});
    // The gathering write sends 3 + 2 = 5 bytes from the two buffers in array order.
    EXPECT_EQ(channel.write(parts), 5);  // 64-bit count
    channel.position(0);
    // The scatter fills a with bytes 1 and 2, then b with 3, 4 and 5 at indexes 0 to 2. So
    // a.get(1) is 2 and b.get(2) is 5.
    ByteBuffer a = ByteBuffer::allocate(2), b = ByteBuffer::allocate(4);
    jobjectArray targets = javaArray("java/nio/ByteBuffer", {a, b});
    EXPECT_EQ(channel.read(targets), 5);
    EXPECT_EQ(a.get(1), 2);
    EXPECT_EQ(b.get(2), 5);
    static_cast<const J_java_nio_channels_spi_AbstractInterruptibleChannel &>(channel).close();
}

// --- Character sets -----------------------------------------------------

using Charsets = proxytest::LibraryCalls;

TEST_F(Charsets, EncodeAndDecodeRoundTrip) {
    Charset utf8 = Charset::forName(text("UTF-8"));
    EXPECT_EQ(show(utf8.name()), "UTF-8");
    // isSupported answers 0 for an unknown name, while forName throws UnsupportedCharsetException
    // for the same name.
    EXPECT_EQ(Charset::isSupported(text("UTF-8")), 1);
    EXPECT_EQ(Charset::isSupported(text("no-such-charset")), 0);
    EXPECT_EQ(thrownBy([] { Charset::forName(text("no-such-charset")); }),
              "threw java.nio.charset.UnsupportedCharsetException");

    ByteBuffer bytes = utf8.encode(text("gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac"));
    // Grouped as the comment does: four one-byte chars, two 2-byte letters and a 3-byte sign make
    // 4 + 4 + 3 = 11 bytes.
    EXPECT_EQ(bytes.remaining(), 11);  // two 2-byte letters, one 3-byte sign
    // decode reads from the encoded buffer's current position to its limit, giving back the
    // original text.
    CharBuffer chars = utf8.decode(bytes);
    EXPECT_EQ(show(chars.toString()), "gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac");
    // forName resolves the alias to the same charset, so compareTo answers 0.
    EXPECT_EQ(utf8.compareTo(Charset::forName(text("utf8"))), 0);  // an alias
}

TEST_F(Charsets, CodersReportTheirResults) {
    Charset ascii = Charset::forName(text("US-ASCII"));
    J_java_nio_charset_CharsetEncoder encoder = ascii.newEncoder();
    EXPECT_EQ(encoder.canEncode(static_cast<jchar>('a')), 1);
    // A lone surrogate is no complete character, so even an ASCII encoder cannot encode it.
    EXPECT_EQ(encoder.canEncode(static_cast<jchar>(0xD800)), 0);  // a lone surrogate
    EXPECT_EQ(encoder.maxBytesPerChar(), 1.0f);
    jbyteArray replacement = encoder.replacement();
    // The replacement array is a local reference, deleted here once its length has been read.
    EXPECT_EQ(env()->GetArrayLength(replacement), 1);
    env()->DeleteLocalRef(replacement);

    // A byte that is no ASCII: malformed, reported as a coder result...
    J_java_nio_charset_CharsetDecoder decoder = ascii.newDecoder();
    CharBuffer into = CharBuffer::allocate(4);
    J_java_nio_charset_CoderResult result =
        decoder.decode(ByteBuffer::wrap(byteArray({'o', 'k', -1})), into, 1);
    EXPECT_EQ(result.isMalformed(), 1);
    EXPECT_EQ(result.length(), 1);
    EXPECT_EQ(into.position(), 2);
    // throwException turns the returned result into Java's exception, which the bridge then
    // rethrows in C++.
    EXPECT_EQ(thrownBy([&] { result.throwException(); }),
              "threw java.nio.charset.MalformedInputException");
    // ...and as Java's exception by the one-call form.
    EXPECT_EQ(thrownBy([&] { ascii.newDecoder().decode(ByteBuffer::wrap(byteArray({-1}))); }),
              "threw java.nio.charset.MalformedInputException");
    // The factory makes a result directly, with no decoding involved.
    EXPECT_EQ(J_java_nio_charset_CoderResult::unmappableForLength(3).isUnmappable(), 1);
}

// --- Paths, directories, watch service, attributes -----------------------

TEST_F(Files, PathIsResolvedAndTheDirectoryListed) {
    // The path is built by resolve alone; nothing on disk exists yet.
    Path file = directory.resolve(text("a.txt"));
    EXPECT_EQ(show(file.getFileName().toString()), "a.txt");
    EXPECT_EQ(file.getParent().compareTo(directory), 0);
    EXPECT_EQ(file.isAbsolute(), 1);
    EXPECT_EQ(file.startsWith(directory), 1);
    // resolveSibling gives directory/b/../c.txt, and normalize folds that to directory/c.txt, so
    // relativize leaves "c.txt".
    Path sibling = file.resolveSibling(text("b/../c.txt")).normalize();
    EXPECT_EQ(show(directory.relativize(sibling).toString()),
              "c.txt");
    // Resolving one name adds exactly one element to the directory's name count.
    EXPECT_EQ(file.getNameCount(), directory.getNameCount() + 1);
    EXPECT_EQ(show(file.getRoot().toString()), "/");
    // The root has no parent: the proxy holds Java null, which compares equal to nullptr.
    EXPECT_EQ(static_cast<jobject>(file.getRoot().getParent()), nullptr);  // Java null

    writeFile("a.txt", "x");
    writeFile("b.txt", "y");
    writeFile("c.log", "z");
    // The directory's name ends in ".txt", so the suffix filter lists it along with the files;
    // c.log is left out.
    provider.createDirectory(directory.resolve(text("sub.txt")),
                             javaArray("java/nio/file/attribute/FileAttribute", {}));

    // Java gives the filter: native code cannot implement a Java interface.
    J_java_nio_file_DirectoryStream$Filter filter(
        newJava("qvtest/library/SuffixFilter", "(Ljava/lang/String;)V", text(".txt").getJstring()));
    J_java_nio_file_DirectoryStream listing = provider.newDirectoryStream(directory, filter);
    std::vector<std::string> names;
    // The listing order is not fixed, which is why the names are sorted before the comparison.
    J_java_util_Iterator entries = listing.iterator();
    while (entries.hasNext())
        names.push_back(show(Path(entries.next()).getFileName().toString()));
    // The stream is closed through its Closeable base.
    static_cast<const J_java_io_Closeable &>(listing).close();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "sub.txt"}));

    // The first delete removes the file and answers 1; the second finds nothing and answers 0.
    // _delete then throws NoSuchFileException, since delete is a C++ keyword.
    EXPECT_EQ(provider.deleteIfExists(file), 1);
    EXPECT_EQ(provider.deleteIfExists(file), 0);
    EXPECT_EQ(thrownBy([&] { provider._delete(file); }),
              "threw java.nio.file.NoSuchFileException");
}

TEST_F(Files, WatchKeyIsPolled) {
    J_java_nio_file_WatchService service = directory.getFileSystem().newWatchService();
    // ENTRY_CREATE is read as a static field, giving a local reference in the test's frame.
    jobject created = staticField("java/nio/file/StandardWatchEventKinds", "ENTRY_CREATE",
                                  "Ljava/nio/file/WatchEvent$Kind;");
    J_java_nio_file_WatchKey key =
        directory._register(service, javaArray("java/nio/file/WatchEvent$Kind", {created}));
    EXPECT_EQ(key.isValid(), 1);
    // poll without a timeout returns at once, with null while no event is queued.
    EXPECT_EQ(static_cast<jobject>(service.poll()), nullptr);  // nothing happened yet

    writeFile("new.txt", "!");
    // Waits up to ten seconds for the creation event; the ASSERT below ends the test if none
    // arrives.
    J_java_nio_file_WatchKey signalled = service.poll(10, TimeUnit::valueOf(text("SECONDS")));
    ASSERT_NE(static_cast<jobject>(signalled), nullptr);
    EXPECT_TRUE(same(signalled, key));
    EXPECT_TRUE(same(signalled.watchable(), directory));
    J_java_util_List events = signalled.pollEvents();
    ASSERT_GE(events.size(), 1);
    // reset answers 1 while the key is still valid. cancel then makes it invalid for good.
    EXPECT_EQ(signalled.reset(), 1);
    key.cancel();
    EXPECT_EQ(key.isValid(), 0);
    // Closed through the Closeable it also is.
    static_cast<const J_java_io_Closeable &>(service).close();
    // After close, poll throws ClosedWatchServiceException instead of returning null.
    EXPECT_EQ(thrownBy([&] { service.poll(); }),
              "threw java.nio.file.ClosedWatchServiceException");
}

TEST_F(Files, AttributesAreRead) {
    // Five ASCII digits are five UTF-8 bytes, which is the size checked below.
    writeFile("five.txt", "12345");
    Path file = directory.resolve(text("five.txt"));
    // The class object selects basic attributes; it and the empty LinkOption array stay in the
    // test's frame.
    jclass basic = env()->FindClass("java/nio/file/attribute/BasicFileAttributes");
    jobjectArray noOptions = javaArray("java/nio/file/LinkOption", {});
    J_java_nio_file_attribute_BasicFileAttributes attributes =
        provider.readAttributes(file, J_java_lang_Class(basic), noOptions);
    EXPECT_EQ(attributes.size(), 5);
    EXPECT_EQ(attributes.isRegularFile(), 1);
    EXPECT_EQ(attributes.isDirectory(), 0);
    EXPECT_NE(static_cast<jobject>(attributes.fileKey()), nullptr);
    FileTime modified = attributes.lastModifiedTime();
    // A lower bound in milliseconds since the epoch, so a zero or unset time fails.
    EXPECT_GT(modified.toMillis(), 1500000000000LL);
    EXPECT_EQ(modified.toInstant().toEpochMilli(), modified.toMillis());

    // Naming two attributes gives a map of exactly two entries.
    J_java_util_Map named = provider.readAttributes(file, text("size,isDirectory"), noOptions);
    EXPECT_EQ(named.size(), 2);

    // Time stamps beyond 32 bits, in other units, and compared.
    FileTime early = FileTime::fromMillis(1234567890123LL);
    EXPECT_EQ(early.toMillis(), 1234567890123LL);
    // Three days converted to hours gives 3 × 24 = 72.
    FileTime threeDays = FileTime::from(3, TimeUnit::valueOf(text("DAYS")));
    EXPECT_EQ(threeDays.to(TimeUnit::valueOf(text("HOURS"))), 72);
    // early's 1234567890123 ms is below the 1500000000000 lower bound checked for modified, so the
    // comparison is negative.
    EXPECT_LT(early.compareTo(modified), 0);

    J_java_nio_file_FileStore store = provider.getFileStore(file);
    // The file store is the one holding the test file, so its total space is positive and its type
    // name is non-empty.
    EXPECT_GT(store.getTotalSpace(), 0);
    EXPECT_FALSE(show(store.type()).empty());

    // The owner's name, looked up through the file system's service.
    const passwd *user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    J_java_nio_file_attribute_UserPrincipal owner =
        directory.getFileSystem().getUserPrincipalLookupService().lookupPrincipalByName(
            text(user->pw_name));
    EXPECT_EQ(show(owner.getName()), user->pw_name);
}

}  // namespace
