#include "connect/PassScrambler.h"

#include <climits>
#include <cstring>
#include <cwchar>

namespace {

constexpr int minScrambledLetters = 2 * PassScrambler::headerBytes;
constexpr int maxScrambledLetters = PassScrambler::scrambledCapacity - 1;

// One character to its one-byte form in the current locale, or false.
bool toByte(char16_t c, uint8_t &byte)
{
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    if (std::wcrtomb(bytes, static_cast<wchar_t>(c), &state) != 1)
        return false;
    byte = static_cast<uint8_t>(bytes[0]);
    return true;
}

// One byte back to its character in the current locale, or false.
bool fromByte(uint8_t byte, char16_t &c)
{
    const char single = static_cast<char>(byte);
    wchar_t wide = 0;
    std::mbstate_t state{};
    if (std::mbrtowc(&wide, &single, 1, &state) != 1 || wide <= 0 || wide > 0xFFFF)
        return false;
    c = static_cast<char16_t>(wide);
    return true;
}

// The header belongs to its value: each byte mixes its index, the value's
// byte at that index modulo the length and a digest of the whole value, so
// the header does not show the value's bytes. An empty value keeps the
// cleared header.
void headerOf(const uint8_t *plain, int length, uint8_t *header)
{
    std::memset(header, 0, PassScrambler::headerBytes);
    if (length == 0)
        return;
    uint32_t digest = 2166136261u;
    for (int i = 0; i < length; ++i)
        digest = (digest ^ plain[i]) * 16777619u;
    for (int i = 0; i < PassScrambler::headerBytes; ++i) {
        const uint32_t byte = plain[i % length];
        uint32_t x = digest ^ (static_cast<uint32_t>(i) * 0x9E3779B1u) ^ (byte << 8 | byte);
        x ^= x >> 15;
        x *= 0x2C1B3C6Du;
        x ^= x >> 12;
        header[i] = static_cast<uint8_t>(x >> 8);
    }
}

}  // namespace

PassScrambler::PassScrambler()
{
    std::memset(header, 0, sizeof header);
    std::memset(generators, 0, sizeof generators);
    generatorCount = 4;
}

void PassScrambler::deriveHeader(const uint8_t *plain, int length)
{
    headerOf(plain, length, header);
}

// Each generator takes six header bytes, folded with the last sixteen.
void PassScrambler::seed()
{
    for (int g = 0; g < generatorCount; ++g) {
        for (int j = 0; j < 6; ++j)
            generators[g].state[j] = header[6 * g + j] ^ header[24 + (6 * g + j) % 16];
        generators[g].position = 0;
    }
}

uint8_t PassScrambler::nextStreamByte()
{
    uint8_t stream = 0;
    for (int g = 0; g < generatorCount; ++g) {
        Generator &generator = generators[g];
        const uint8_t chosen = generator.state[(generator.position + g) % 6];
        stream = static_cast<uint8_t>(((stream << 3) | (stream >> 5)) ^
                                      (chosen + generator.position * (2 * g + 1)));
        ++generator.position;
    }
    return stream;
}

bool PassScrambler::scramble(JString value, char16_t *out)
{
    out[0] = 0;
    const int length = value.length();
    if (length > maxPlainBytes)
        return false;
    uint8_t plain[maxPlainBytes];
    const char16_t *text = value.getString();
    for (int i = 0; i < length; ++i) {
        if (!toByte(text[i], plain[i]))
            return false;
    }

    deriveHeader(plain, length);
    seed();
    int letters = 0;
    auto write = [&](uint8_t byte) {
        out[letters++] = static_cast<char16_t>(u'A' + (byte >> 4));
        out[letters++] = static_cast<char16_t>(u'A' + (byte & 0x0F));
    };
    for (uint8_t byte : header)
        write(byte);
    for (int i = 0; i < length; ++i)
        write(plain[i] ^ nextStreamByte());
    out[letters] = 0;
    return true;
}

bool PassScrambler::unscramble(JString value, char16_t *out)
{
    out[0] = 0;
    const int letters = value.length();
    if (letters % 2 != 0 || letters < minScrambledLetters || letters > maxScrambledLetters)
        return false;
    const char16_t *text = value.getString();
    uint8_t bytes[maxScrambledLetters / 2];
    for (int i = 0; i < letters; i += 2) {
        const char16_t high = text[i], low = text[i + 1];
        if (high < u'A' || high > u'P' || low < u'A' || low > u'P')
            return false;
        bytes[i / 2] = static_cast<uint8_t>((high - u'A') << 4 | (low - u'A'));
    }

    std::memcpy(header, bytes, headerBytes);
    seed();
    const int length = letters / 2 - headerBytes;
    uint8_t plain[maxPlainBytes];
    for (int i = 0; i < length; ++i)
        plain[i] = bytes[headerBytes + i] ^ nextStreamByte();

    // A header that the value would not have made means the text was not
    // written by scramble (or was damaged): no value rather than a wrong one.
    uint8_t expected[headerBytes];
    headerOf(plain, length, expected);
    if (std::memcmp(expected, header, headerBytes) != 0)
        return false;

    char16_t characters[plainCapacity];
    for (int i = 0; i < length; ++i) {
        if (!fromByte(plain[i], characters[i]))
            return false;
    }
    characters[length] = 0;
    std::memcpy(out, characters, (length + 1) * sizeof(char16_t));
    return true;
}

bool PassScrambler::isScrambledForm(const JString &text)
{
    const int letters = text.length();
    if (letters % 2 != 0 || letters < minScrambledLetters || letters > maxScrambledLetters)
        return false;
    for (const char16_t *c = text.getString(); *c; ++c) {
        if (*c < u'A' || *c > u'P')
            return false;
    }
    return true;
}

JString PassScrambler::plainPassPhrase(const JString &given)
{
    if (!isScrambledForm(given))
        return given;
    char16_t plain[plainCapacity];
    return PassScrambler().unscramble(given, plain) ? JString(plain) : given;
}
