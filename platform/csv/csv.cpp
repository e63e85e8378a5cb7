#include "platform/csv/csv.h"

#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <uchardet.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

namespace csv {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five codes it
// leaves unassigned have no letter.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

constexpr bool cp1252Unassigned(unsigned b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

// The upper half of Mac Roman, the character set of the classic Mac OS.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// The upper quarter of ISO-8859-16 (Romanian), from 0xA0; below it is Latin-1.
constexpr char16_t kIso16High[96] = {
    0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x0218, 0x00AB, 0x0179, 0x00AD,
    0x017A, 0x017B, 0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D, 0x00B6, 0x00B7, 0x017E, 0x010D, 0x0219, 0x00BB,
    0x0152, 0x0153, 0x0178, 0x017C, 0x00C0, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0106, 0x00C6, 0x00C7, 0x00C8, 0x00C9,
    0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x015A,
    0x0170, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0118, 0x021A, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107,
    0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0111, 0x0144, 0x00F2, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x015B, 0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF,
};

// The upper half of VISCII (Vietnamese), which also puts six letters among
// the control codes.
constexpr char16_t kVisciiHigh[128] = {
    0x1EA0, 0x1EAE, 0x1EB0, 0x1EB6, 0x1EA4, 0x1EA6, 0x1EA8, 0x1EAC, 0x1EBC, 0x1EB8, 0x1EBE, 0x1EC0, 0x1EC2, 0x1EC4,
    0x1EC6, 0x1ED0, 0x1ED2, 0x1ED4, 0x1ED6, 0x1ED8, 0x1EE2, 0x1EDA, 0x1EDC, 0x1EDE, 0x1ECA, 0x1ECE, 0x1ECC, 0x1EC8,
    0x1EE6, 0x0168, 0x1EE4, 0x1EF2, 0x00D5, 0x1EAF, 0x1EB1, 0x1EB7, 0x1EA5, 0x1EA7, 0x1EA9, 0x1EAD, 0x1EBD, 0x1EB9,
    0x1EBF, 0x1EC1, 0x1EC3, 0x1EC5, 0x1EC7, 0x1ED1, 0x1ED3, 0x1ED5, 0x1ED7, 0x1EE0, 0x01A0, 0x1ED9, 0x1EDD, 0x1EDF,
    0x1ECB, 0x1EF0, 0x1EE8, 0x1EEA, 0x1EEC, 0x01A1, 0x1EDB, 0x01AF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x1EA2, 0x0102,
    0x1EB3, 0x1EB5, 0x00C8, 0x00C9, 0x00CA, 0x1EBA, 0x00CC, 0x00CD, 0x0128, 0x1EF3, 0x0110, 0x1EE9, 0x00D2, 0x00D3,
    0x00D4, 0x1EA1, 0x1EF7, 0x1EEB, 0x1EED, 0x00D9, 0x00DA, 0x1EF9, 0x1EF5, 0x00DD, 0x1EE1, 0x01B0, 0x00E0, 0x00E1,
    0x00E2, 0x00E3, 0x1EA3, 0x0103, 0x1EEF, 0x1EAB, 0x00E8, 0x00E9, 0x00EA, 0x1EBB, 0x00EC, 0x00ED, 0x0129, 0x1EC9,
    0x0111, 0x1EF1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x1ECF, 0x1ECD, 0x1EE5, 0x00F9, 0x00FA, 0x0169, 0x1EE7, 0x00FD,
    0x1EE3, 0x1EEE,
};

char16_t visciiLow(unsigned b)
{
    switch (b) {
    case 0x02: return 0x1EB2;
    case 0x05: return 0x1EB4;
    case 0x06: return 0x1EAA;
    case 0x14: return 0x1EF6;
    case 0x19: return 0x1EF8;
    case 0x1E: return 0x1EF4;
    default: return char16_t(b);
    }
}

// The sets by their place in charsets(). UTF-8, Windows-1252, Mac Roman,
// ISO-8859-16 and VISCII are decoded here (the last two are missing from
// Qt's decoder here), the others by Qt's decoders (ICU's) by name.
enum Set {
    Utf8, Cp1252, Latin9, MacRoman, Iso10, Iso3,
    Cp1250, Iso2, Ibm852, MacCe, Iso16,
    Cp1257, Iso13, Iso4,
    Cp1251, Koi8r, Iso5, Ibm866, Ibm855, MacCyrillic,
    Cp1253, Iso7, Cp1254, Cp1255, Iso8, Cp1256, Iso6, Thai, Cp1258, Viscii,
    ShiftJis, EucJp, Gb18030, Big5, EucTw, EucKr, SetCount
};

// An 8-bit character set: `high` gives the letter of each byte from 0x80.
template <class High>
QString from8Bit(QByteArrayView bytes, High high)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *d++ = QChar(b < 0x80 ? char16_t(b) : high(b));
    }
    return out;
}

QString fromCp1252(QByteArrayView bytes)
{
    return from8Bit(bytes, [](unsigned b) { return b <= 0x9F ? kCp1252High[b - 0x80] : char16_t(b); });
}

QString fromMacRoman(QByteArrayView bytes)
{
    return from8Bit(bytes, [](unsigned b) { return kMacRomanHigh[b - 0x80]; });
}

QString fromIso16(QByteArrayView bytes)
{
    return from8Bit(bytes, [](unsigned b) { return b >= 0xA0 ? kIso16High[b - 0xA0] : char16_t(b); });
}

QString fromViscii(QByteArrayView bytes)
{
    QString out = from8Bit(bytes, [](unsigned b) { return kVisciiHigh[b - 0x80]; });
    for (QChar& c : out)
        if (c.unicode() < 0x20)
            c = QChar(visciiLow(c.unicode()));
    return out;
}

// The length of the valid UTF-8 sequence at s[i], 0 when there is none
// (a stray continuation byte, a cut or overlong sequence, a surrogate).
int utf8Length(QByteArrayView s, qsizetype i)
{
    auto at = [&](qsizetype k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    auto follows = [&](qsizetype k, unsigned lo = 0x80, unsigned hi = 0xBF) { return at(k) >= lo && at(k) <= hi; };
    const unsigned b = at(i);
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return follows(i + 1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF)
        return follows(i + 1, b == 0xE0 ? 0xA0 : 0x80, b == 0xED ? 0x9F : 0xBF) && follows(i + 2) ? 3 : 0;
    if (b >= 0xF0 && b <= 0xF4)
        return follows(i + 1, b == 0xF0 ? 0x90 : 0x80, b == 0xF4 ? 0x8F : 0xBF) && follows(i + 2) && follows(i + 3)
                   ? 4
                   : 0;
    return 0;
}

// The end of the run of ASCII bytes from s[i], eight at a time: most of a
// guest file is ASCII, and a large file is walked more than once.
qsizetype asciiEnd(QByteArrayView s, qsizetype i)
{
    const char* d = s.data();
    const qsizetype n = s.size();
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, d + i, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (i < n && static_cast<unsigned char>(d[i]) < 0x80)
        ++i;
    return i;
}

// UTF-8, each byte that is no part of a valid sequence read as Windows-1252:
// one stray byte (an edit in another program, two files joined) leaves the
// rest as written.
QString fromUtf8OrCp1252(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    text.clear();
    qsizetype run = 0;  // start of the valid stretch not yet taken
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int n = utf8Length(bytes, i);
        if (n > 0) {
            i += n;
            continue;
        }
        text += QString::fromUtf8(bytes.sliced(run, i - run));
        text += fromCp1252(bytes.sliced(i, 1));
        run = ++i;
    }
    return text + QString::fromUtf8(bytes.sliced(run));
}

// What a decoder gives for bytes without a letter: a control code of the
// upper half (the ISO sets), SUB, a code of the private use area (the
// places a set leaves to each vendor), or the replacement character itself.
bool noLetter(QChar c)
{
    return (c.unicode() >= 0x80 && c.unicode() <= 0x9F) || c == u'\x1A' || c.category() == QChar::Other_PrivateUse
           || c == QChar::ReplacementCharacter;
}

QString fromDecoder(QStringDecoder& d, QByteArrayView bytes)
{
    d.resetState();
    QString s = d.decode(bytes);
    for (QChar& c : s)
        if (noLetter(c))
            c = QChar::ReplacementCharacter;
    return s;
}

QString decodeAs(QByteArrayView bytes, int charset, QStringDecoder* d)
{
    switch (charset) {
    case Utf8: return fromUtf8OrCp1252(bytes);
    case Cp1252: return fromCp1252(bytes);
    case MacRoman: return fromMacRoman(bytes);
    case Iso16: return fromIso16(bytes);
    case Viscii: return fromViscii(bytes);
    default: break;
    }
    if (d)
        return fromDecoder(*d, bytes);
    QStringDecoder own(charsets()[charset].codec, QStringConverter::Flag::Stateless);
    return fromDecoder(own, bytes);
}

// The characters of a stretch that are no letter of the set, and the byte
// offset of the first of them (-1 for none).
struct Bad {
    qsizetype count = 0;
    qsizetype first = -1;
    void add(qsizetype at)
    {
        if (count++ == 0)
            first = at;
    }
};

// The bytes read as UTF-8: its valid sequences of more than one byte, and
// the bytes that are no part of one.
struct Utf8Walk {
    qsizetype multi = 0;
    Bad stray;
};

Utf8Walk walkUtf8(QByteArrayView s)
{
    Utf8Walk w;
    for (qsizetype i = asciiEnd(s, 0); i < s.size(); i = asciiEnd(s, i)) {
        const int n = utf8Length(s, i);
        w.multi += n > 1;
        if (n == 0)
            w.stray.add(i);
        i += std::max(n, 1);
    }
    return w;
}

// The character set proposed for bytes that are neither UTF-16 nor begin
// with a byte-order mark: UTF-8 when its valid sequences outnumber the
// stray bytes, then the classic Mac's set for lines ending in CR alone with
// letters at 0x80-0x9F, else the detector's answer among the sets offered.
int detect(QByteArrayView s, const Utf8Walk& utf8);

Bad badCharactersIn(QByteArrayView s, int charset, QStringDecoder* d, bool findFirst = true)
{
    Bad bad;
    switch (charset) {
    case Utf8: return walkUtf8(s).stray;
    case Cp1252:
        for (qsizetype i = 0; i < s.size(); ++i)
            if (cp1252Unassigned(static_cast<unsigned char>(s[i])))
                bad.add(i);
        return bad;
    case MacRoman:
    case Viscii: return bad;
    case Iso16:
        // Its C1 controls are no letters.
        for (qsizetype i = 0; i < s.size(); ++i)
            if (static_cast<unsigned char>(s[i]) - 0x80u < 0x20u)
                bad.add(i);
        return bad;
    default: break;
    }
    bad.count = decodeAs(s, charset, d).count(QChar::ReplacementCharacter);
    if (bad.count == 0 || !findFirst)
        return bad;
    // Where the first is: the longest start that decodes clean.
    qsizetype lo = 0, hi = s.size();
    while (hi - lo > 1) {
        const qsizetype mid = (lo + hi) / 2;
        (decodeAs(s.first(mid), charset, d).contains(QChar::ReplacementCharacter) ? hi : lo) = mid;
    }
    bad.first = lo;
    return bad;
}

// Without a byte-order mark: a text file holds no NUL, so NULs at most
// odd places are the high bytes of UTF-16 LE, at even places of BE. Letters
// such as U+4E00 put a NUL on the other side now and then.
std::optional<QStringConverter::Encoding> utf16ByNuls(QByteArrayView bytes)
{
    const QByteArrayView sample = bytes.first(std::min<qsizetype>(bytes.size(), 64 * 1024));
    qsizetype even = 0, odd = 0;
    for (qsizetype i = 0; i < sample.size(); ++i)
        if (sample[i] == '\0')
            ++(i % 2 ? odd : even);
    const qsizetype most = std::max(even, odd), least = std::min(even, odd);
    if (most == 0 || most < 3 * least || most * 10 < sample.size() / 2)
        return std::nullopt;
    return odd > even ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

// The bytes as the lines are split: UTF-16 is turned into UTF-8 (its
// separators, quotes and line ends are then single bytes, as in the other
// sets), a UTF-8 byte-order mark and NULs are dropped.
struct Prepared {
    QByteArray bytes;
    int charset = Utf8;
    bool fixed = false;  // the file names its set
    bool unreadable = false;
    std::optional<Bad> utf8Stray;  // when read as UTF-8 and walked already
};

Prepared prepare(QByteArray bytes)
{
    Prepared p;
    std::optional<QStringConverter::Encoding> utf16;
    qsizetype bom = 0;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // What spreadsheets save as "Unicode text".
        utf16 = bytes[0] == '\xFF' ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        bom = 2;
    } else {
        utf16 = utf16ByNuls(bytes);
    }
    if (utf16) {
        QStringDecoder decoder(*utf16, QStringConverter::Flag::Stateless);
        QString text = decoder.decode(QByteArrayView(bytes).sliced(bom));
        p.unreadable = decoder.hasError();
        bytes = QByteArray();
        // A surrogate without its pair is no character; the decoder passes it.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ++i;
            } else if (c.isSurrogate()) {
                text[i] = QChar::ReplacementCharacter;
                p.unreadable = true;
            }
        }
        p.bytes = std::move(text).toUtf8();
        p.fixed = true;
    } else {
        p.fixed = bytes.startsWith("\xEF\xBB\xBF");
        if (p.fixed)
            bytes.remove(0, 3);
        p.bytes = std::move(bytes);
        p.bytes.removeIf([](char c) { return c == '\0'; });
        const Utf8Walk walk = walkUtf8(p.bytes);
        p.charset = p.fixed ? Utf8 : detect(p.bytes, walk);
        if (p.charset == Utf8)
            p.utf8Stray = walk.stray;
    }
    for (const char c : std::as_const(p.bytes)) {
        const auto b = static_cast<unsigned char>(c);
        if (((b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F)
            && (p.charset != Viscii || visciiLow(b) == b)) {
            p.unreadable = true;
            break;
        }
    }
    return p;
}

// Each name the detector gives, as the set offered that reads it: its own,
// or one that holds the same letters at the same bytes and more (the
// Windows sets of Latin-1, Latin-5 and Thai, Korean Windows' set of EUC-KR).
int fromDetector(QByteArrayView name)
{
    static const std::pair<const char*, int> kNames[] = {
        {"UTF-8", Utf8},           {"ASCII", Utf8},           {"ISO-8859-1", Cp1252},      {"WINDOWS-1252", Cp1252},
        {"ISO-8859-15", Latin9},   {"ISO-8859-10", Iso10},    {"ISO-8859-3", Iso3},        {"WINDOWS-1250", Cp1250},
        {"ISO-8859-2", Iso2},      {"IBM852", Ibm852},        {"MAC-CENTRALEUROPE", MacCe}, {"ISO-8859-16", Iso16},
        {"WINDOWS-1257", Cp1257},  {"ISO-8859-13", Iso13},    {"ISO-8859-4", Iso4},        {"WINDOWS-1251", Cp1251},
        {"KOI8-R", Koi8r},         {"ISO-8859-5", Iso5},      {"IBM866", Ibm866},          {"IBM855", Ibm855},
        {"MAC-CYRILLIC", MacCyrillic}, {"WINDOWS-1253", Cp1253}, {"ISO-8859-7", Iso7},     {"WINDOWS-1254", Cp1254},
        {"ISO-8859-9", Cp1254},    {"WINDOWS-1255", Cp1255},  {"ISO-8859-8", Iso8},        {"WINDOWS-1256", Cp1256},
        {"ISO-8859-6", Iso6},      {"TIS-620", Thai},         {"ISO-8859-11", Thai},       {"WINDOWS-1258", Cp1258},
        {"VISCII", Viscii},        {"SHIFT_JIS", ShiftJis},   {"EUC-JP", EucJp},           {"GB18030", Gb18030},
        {"GB2312", Gb18030},       {"BIG5", Big5},            {"EUC-TW", EucTw},           {"EUC-KR", EucKr},
        {"UHC", EucKr},
    };
    for (const auto& [n, index] : kNames)
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

// The lines that hold a byte of the upper half, which is all a detector
// has to go by, up to a sample of a size it needs.
QByteArray highLines(QByteArrayView s)
{
    constexpr qsizetype kSample = 256 * 1024;
    QByteArray out;
    qsizetype start = 0;
    bool high = false;
    for (qsizetype i = 0; i <= s.size() && out.size() < kSample; ++i) {
        if (i == s.size() || s[i] == '\n' || s[i] == '\r') {
            if (high) {
                out += s.sliced(start, i - start);
                out += '\n';
            }
            start = i + 1;
            high = false;
        } else {
            high = high || static_cast<unsigned char>(s[i]) >= 0x80;
        }
    }
    return out;
}

int askDetector(QByteArrayView sample)
{
    uchardet_t d = uchardet_new();
    const QByteArray name = uchardet_handle_data(d, sample.data(), size_t(sample.size())) == 0
                                ? (uchardet_data_end(d), QByteArray(uchardet_get_charset(d)))
                                : QByteArray();
    uchardet_delete(d);
    return fromDetector(name);
}

// Whether the bytes of the upper half all pair as the Hangul syllables of
// EUC-KR (rows 0xB0-0xC8), and there are some.
bool hangulPairs(QByteArrayView s)
{
    qsizetype pairs = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80)
            continue;
        const auto t = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0u;
        if (b < 0xB0 || b > 0xC8 || t < 0xA1 || t > 0xFE)
            return false;
        ++pairs;
        ++i;
    }
    return pairs > 0;
}

bool blankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// One line as read from its first byte.
struct Scanned {
    qsizetype next = 0;  // where the next line starts
    int fields = 0;
    bool value = false;  // a field other than blanks
    int breaks = 0;      // line ends passed, those inside values included
    // Line ends passed before a quote that never closes, or that closes
    // lines later with more text right after it (a stray quote paired with
    // a later value's); -1 for none.
    int badQuote = -1;
};

struct NoFields {
    void operator()(QByteArrayView) const {}
};

// Reads the line at s[i]; each field's bytes, quotes undone, go to `out`.
template <class Out>
Scanned scanLine(QByteArrayView s, qsizetype i, char sep, Out&& out)
{
    constexpr bool keep = !std::is_same_v<std::decay_t<Out>, NoFields>;
    Scanned r;
    const qsizetype n = s.size();
    QByteArray field;
    qsizetype fieldLength = 0;
    bool fieldValue = false;
    bool started = false;
    auto add = [&](QByteArrayView b) {
        fieldLength += b.size();
        if (!fieldValue)
            fieldValue = !std::all_of(b.begin(), b.end(), blankByte);
        if constexpr (keep)
            field += b;
    };
    auto endField = [&] {
        r.value = r.value || fieldValue;
        ++r.fields;
        if constexpr (keep) {
            out(QByteArrayView(field));
            field.clear();
        }
        fieldLength = 0;
        fieldValue = false;
    };
    auto lineEnd = [&](qsizetype k) {
        if (s[k] == '\r')
            return k + 1 < n && s[k + 1] == '\n' ? 2 : 1;
        return s[k] == '\n' ? 1 : 0;
    };
    while (i < n) {
        if (const int end = lineEnd(i)) {
            i += end;
            ++r.breaks;
            break;
        }
        started = true;
        if (s[i] == sep) {
            endField();
            ++i;
            continue;
        }
        if (s[i] == '"' && fieldLength == 0) {
            // A quoted stretch: up to the quote that is not doubled.
            const int opened = r.breaks;
            bool closed = false;
            ++i;
            while (i < n) {
                if (s[i] == '"') {
                    if (i + 1 < n && s[i + 1] == '"') {
                        add("\"");
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (const int end = lineEnd(i)) {
                    add(s.sliced(i, end));
                    i += end;
                    ++r.breaks;
                    continue;
                }
                qsizetype j = i;
                while (j < n && s[j] != '"' && s[j] != '\r' && s[j] != '\n')
                    ++j;
                add(s.sliced(i, j - i));
                i = j;
            }
            qsizetype next = i;
            while (next < n && (s[next] == ' ' || s[next] == '\t'))
                ++next;
            const bool strayPair =
                closed && r.breaks > opened && next < n && s[next] != sep && s[next] != '\r' && s[next] != '\n';
            if ((!closed || strayPair) && r.badQuote < 0)
                r.badQuote = opened;
            continue;
        }
        // Plain text, a quote inside it included, up to the separator or line end.
        qsizetype j = i + 1;
        while (j < n && s[j] != sep && s[j] != '\r' && s[j] != '\n')
            ++j;
        add(s.sliced(i, j - i));
        i = j;
    }
    if (started)
        endField();
    r.next = i;
    return r;
}

// The separator that splits the first lines most evenly: the most lines of
// one width above 1, then the most fields; commas where nothing splits.
char chooseSeparator(QByteArrayView s)
{
    const QByteArrayView sample = s.first(std::min<qsizetype>(s.size(), 64 * 1024));
    char best = ',';
    qsizetype bestLines = 0, bestWidth = 0;
    for (const char sep : {',', ';', '\t'}) {
        std::map<int, qsizetype> widths;
        qsizetype at = 0;
        for (int lines = 0; at < sample.size() && lines < 200;) {
            const Scanned line = scanLine(sample, at, sep, NoFields{});
            at = line.next;
            if (line.value) {
                ++widths[line.fields];
                ++lines;
            }
        }
        // The commonest width, the wider on a tie.
        int width = 0;
        qsizetype lines = 0;
        for (const auto& [w, count] : widths)
            if (count >= lines) {
                width = w;
                lines = count;
            }
        if (width >= 2 && (lines > bestLines || (lines == bestLines && width > bestWidth))) {
            best = sep;
            bestLines = lines;
            bestWidth = width;
        }
    }
    return best;
}

// A first line "sep=;" as spreadsheets write it: the separator, and where
// the records begin; 0 when there is none.
qsizetype separatorLine(QByteArrayView s, char* sep)
{
    if (s.size() < 5 || s.first(4).compare("sep=", Qt::CaseInsensitive) != 0)
        return 0;
    const char c = s[4];
    if (c < 0x20 && c != '\t')
        return 0;
    if (c == '"' || static_cast<unsigned char>(c) >= 0x7F)
        return 0;
    qsizetype i = 5;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i < s.size() && s[i] != '\r' && s[i] != '\n')
        return 0;
    *sep = c;
    if (i < s.size() && s[i] == '\r')
        ++i;
    if (i < s.size() && s[i] == '\n')
        ++i;
    return i;
}

}  // namespace

const QList<Charset>& charsets()
{
    // By script, each language's Windows set first.
    static const QList<Charset> sets = {
        {"Unicode", "UTF-8"},
        {"Western (Windows-1252)", "windows-1252"},
        {"Latin-9 (ISO-8859-15)", "ISO-8859-15"},
        {"Mac Roman", "macintosh"},
        {"Nordic (ISO-8859-10)", "ISO-8859-10"},
        {"South European (ISO-8859-3)", "ISO-8859-3"},
        {"Central European (Windows-1250)", "windows-1250"},
        {"Central European (ISO-8859-2)", "ISO-8859-2"},
        {"Central European (IBM 852)", "IBM852"},
        {"Central European (Mac)", "x-mac-centraleurroman"},
        {"Romanian (ISO-8859-16)", "ISO-8859-16"},
        {"Baltic (Windows-1257)", "windows-1257"},
        {"Baltic (ISO-8859-13)", "ISO-8859-13"},
        {"Baltic (ISO-8859-4)", "ISO-8859-4"},
        {"Cyrillic (Windows-1251)", "windows-1251"},
        {"Cyrillic (KOI8-R)", "KOI8-R"},
        {"Cyrillic (ISO-8859-5)", "ISO-8859-5"},
        {"Cyrillic (IBM 866)", "IBM866"},
        {"Cyrillic (IBM 855)", "IBM855"},
        {"Cyrillic (Mac)", "x-mac-cyrillic"},
        {"Greek (Windows-1253)", "windows-1253"},
        {"Greek (ISO-8859-7)", "ISO-8859-7"},
        {"Turkish (Windows-1254)", "windows-1254"},
        {"Hebrew (Windows-1255)", "windows-1255"},
        {"Hebrew (ISO-8859-8)", "ISO-8859-8"},
        {"Arabic (Windows-1256)", "windows-1256"},
        {"Arabic (ISO-8859-6)", "ISO-8859-6"},
        // Windows' Thai set holds TIS-620 whole.
        {"Thai (TIS-620)", "windows-874"},
        {"Vietnamese (Windows-1258)", "windows-1258"},
        {"Vietnamese (VISCII)", "VISCII"},
        {"Japanese (Shift-JIS)", "Shift_JIS"},
        {"Japanese (EUC-JP)", "EUC-JP"},
        {"Chinese (GB18030)", "GB18030"},
        {"Chinese Traditional (Big5)", "Big5"},
        {"Chinese Traditional (EUC-TW)", "EUC-TW"},
        // Korean Windows saves the larger set that keeps EUC-KR whole.
        {"Korean (EUC-KR)", "windows-949"},
    };
    Q_ASSERT(sets.size() == SetCount);
    return sets;
}

namespace {

// The detector's answer as the bytes of the whole file have it. An ISO set
// has only control codes at 0x80-0x9F, where the Windows set of its language
// has letters and quotes: a file with bytes there is in that Windows set.
// Nor is a Latin set that reads a sign inside a word (a "¦" in "¦imon")
// where Latin-9 has the letter (Š, š, Ž, ž, Œ, œ, Ÿ) the set of that file.
int corrected(int set, QByteArrayView s, bool upperControls)
{
    static const std::pair<int, int> kWindowsOf[] = {{Iso2, Cp1250},  {Iso5, Cp1251},  {Iso7, Cp1253}, {Iso8, Cp1255},
                                                     {Iso6, Cp1256},  {Iso13, Cp1257}, {Iso4, Cp1257}, {Latin9, Cp1252},
                                                     {Iso10, Cp1252}, {Iso3, Cp1252}};
    for (const auto& [iso, windows] : kWindowsOf)
        if (set == iso && upperControls)
            return windows;
    constexpr int kLatin[] = {Cp1252, Iso10, Iso3, Cp1250, Iso2, Cp1257, Iso13, Iso4, Cp1254};
    if (std::find(std::begin(kLatin), std::end(kLatin), set) != std::end(kLatin) && !upperControls) {
        const auto letter = [](unsigned char b) { return unsigned((b | 0x20) - 'a') < 26u || b >= 0xC0; };
        for (qsizetype i = 0; i < s.size(); ++i) {
            const auto b = static_cast<unsigned char>(s[i]);
            if (!QByteArrayView("\xA6\xA8\xB4\xB8\xBC\xBD\xBE").contains(char(b)))
                continue;
            if (!((i > 0 && letter(s[i - 1])) || (i + 1 < s.size() && letter(s[i + 1]))))
                continue;
            if (!decodeAs(s.sliced(i, 1), set, nullptr).at(0).isLetter())
                return Latin9;
        }
    }
    return set;
}

// Sets of one byte a letter, whose every byte reads as something: the
// detector guesses among them on a few names.
bool oneByteSet(int set) { return set != Utf8 && set < ShiftJis; }

// What a reading makes of names that no name holds: letters the set has
// none for; a sign (box drawing, a mathematical or currency sign, ¶, ª...)
// before a letter, as in "┼sa" and "G÷teborg"; a letter of another script
// beside a Latin one, as in "Еsa".
qsizetype oddCharacters(QByteArrayView sample, int set)
{
    static const QString kSigns = QStringLiteral("\u00B6\u00A7\u2020\u2021\u2022\u2030\u00AA\u00BA\u00B5");
    const QString t = decodeAs(sample, set, nullptr);
    const auto asciiLetter = [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); };
    qsizetype odd = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.unicode() < 0x80)
            continue;
        const QChar before = i > 0 ? t[i - 1] : QChar();
        const QChar after = i + 1 < t.size() ? t[i + 1] : QChar();
        const QChar::Category k = c.category();
        if (c == QChar::ReplacementCharacter || k == QChar::Other_PrivateUse)
            ++odd;
        else if (k == QChar::Symbol_Math || k == QChar::Symbol_Currency || k == QChar::Symbol_Modifier
                 || k == QChar::Symbol_Other || k == QChar::Number_Other || kSigns.contains(c))
            odd += after.isLetter();
        else if (c.isLetter() && c.script() != QChar::Script_Latin && c.script() != QChar::Script_Common
                 && c.script() != QChar::Script_Inherited)
            odd += asciiLetter(before) || asciiLetter(after);
    }
    return odd;
}

// The sets the spreadsheets of the user's region save plain text in, the
// commonest first.
QList<int> regionSets()
{
    const QLocale here;
    switch (here.language()) {
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Polish:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Bosnian:
    case QLocale::Albanian:
    case QLocale::Romanian:
        return {Cp1250, Iso2};
    case QLocale::Serbian:
        return here.script() == QLocale::LatinScript ? QList<int>{Cp1250, Iso2} : QList<int>{Cp1251, Koi8r};
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Macedonian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Tatar:
    case QLocale::Mongolian:
        return {Cp1251, Koi8r};
    case QLocale::Greek: return {Cp1253, Iso7};
    case QLocale::Turkish:
    case QLocale::Azerbaijani:
        return {Cp1254};
    case QLocale::Hebrew:
    case QLocale::Yiddish:
        return {Cp1255, Iso8};
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
        return {Cp1256};
    case QLocale::Lithuanian:
    case QLocale::Latvian:
    case QLocale::Estonian:
        return {Cp1257, Iso13};
    case QLocale::Thai: return {Thai};
    case QLocale::Vietnamese: return {Cp1258};
    default: return {Cp1252, Latin9};
    }
}

// The sets the detector names for the lines of the sample one by one, each
// with the number of lines it names it for, the most often named first.
QList<std::pair<int, int>> namedForLines(QByteArrayView sample, QByteArrayView s, bool upperControls)
{
    // Enough lines to weigh, few enough to stay quick on any file.
    constexpr int kLines = 64;
    QList<std::pair<int, int>> named;
    uchardet_t d = uchardet_new();
    qsizetype at = 0;
    for (int lines = 0; at < sample.size() && lines < kLines; ++lines) {
        qsizetype end = sample.indexOf('\n', at);
        end = end < 0 ? sample.size() : end + 1;
        const QByteArrayView line = sample.sliced(at, end - at);
        at = end;
        uchardet_reset(d);
        if (uchardet_handle_data(d, line.data(), size_t(line.size())) != 0)
            continue;
        uchardet_data_end(d);
        const int set = fromDetector(uchardet_get_charset(d));
        if (set < 0)
            continue;
        const int read = corrected(set, s, upperControls);
        const auto it = std::find_if(named.begin(), named.end(), [&](const auto& n) { return n.first == read; });
        if (it == named.end())
            named.append({read, 1});
        else
            ++it->second;
    }
    uchardet_delete(d);
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return named;
}

int detect(QByteArrayView s, const Utf8Walk& utf8)
{
    if (utf8.stray.count == 0 || utf8.multi >= utf8.stray.count)
        return Utf8;
    const bool cr = s.contains('\r'), lf = s.contains('\n');
    const bool upperControls =
        std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) - 0x80u < 0x20u; });
    // Letters at 0x80-0x9F in a file of CR line ends: the old Mac's set,
    // where Windows has punctuation there.
    if (cr && !lf && upperControls)
        return MacRoman;
    const QByteArray sample = highLines(s);
    int set = askDetector(sample);
    // Too few letters for the detector to name a set: a Korean name or two
    // are pairs of bytes of the Hangul rows of EUC-KR, which a text in
    // another set fills so evenly only by chance.
    if (set < 0)
        set = hangulPairs(sample) ? EucKr : Cp1252;
    set = corrected(set, s, upperControls);
    if (!oneByteSet(set))
        return set;
    // On a few names the detector guesses among the sets of one byte a
    // letter. Its answer stands where it reads every name as letters and it
    // names that set for a line alone too. Otherwise the first set that does
    // read them as letters is taken: one the detector names for two lines
    // or more, one the user's region saves in, one it names for a line,
    // Western; none such, its answer stands.
    const QList<std::pair<int, int>> named = namedForLines(sample, s, upperControls);
    const auto namedFor = [&](int set) {
        const auto it = std::find_if(named.begin(), named.end(), [&](const auto& n) { return n.first == set; });
        return it == named.end() ? 0 : it->second;
    };
    if (oddCharacters(sample, set) == 0 && (named.isEmpty() || namedFor(set) > 0))
        return set;
    QList<int> candidates;
    for (const auto& [other, lines] : named)
        if (lines >= 2)
            candidates << other;
    candidates << regionSets();
    for (const auto& [other, lines] : named)
        if (lines < 2)
            candidates << other;
    candidates << Cp1252;
    QList<int> tried{set};
    for (const int other : std::as_const(candidates)) {
        if (tried.contains(other) || !oneByteSet(other))
            continue;
        tried << other;
        if (oddCharacters(sample, other) == 0)
            return other;
    }
    return set;
}

}  // namespace

QString decode(QByteArray bytes)
{
    Prepared p = prepare(std::move(bytes));
    return decodeAs(p.bytes, p.charset, nullptr);
}

QByteArray formatLine(const QStringList& values)
{
    QString line;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += u',';
        line += u'"';
        line += QString(values[i]).replace(u'"', QStringLiteral("\"\""));
        line += u'"';
    }
    line += QStringLiteral("\r\n");
    return line.toUtf8();
}

Table Table::fromBytes(QByteArray bytes, const Progress& progress)
{
    Table t;
    auto stopped = [&](int permille) {
        if (progress && !progress(permille)) {
            t = Table();
            t.status_ = Status::Cancelled;
            return true;
        }
        return false;
    };
    Prepared p = prepare(std::move(bytes));
    t.status_ = Status::Ok;
    t.charsetFixed_ = p.fixed;
    t.unreadable_ = p.unreadable;
    t.bytes_ = std::move(p.bytes);
    if (p.utf8Stray) {
        t.useCharset(Utf8);
        t.noteBad(p.utf8Stray->count, p.utf8Stray->first);
    } else {
        t.setCharset(p.charset);
    }
    if (stopped(500))
        return t;

    const QByteArrayView s(t.bytes_);
    qsizetype at = separatorLine(s, &t.separator_);
    int line = at > 0 ? 2 : 1;
    if (at == 0)
        t.separator_ = chooseSeparator(s);
    // Checked in now and then, not at every line.
    constexpr qsizetype kStep = 1024 * 1024;
    qsizetype nextCheck = at + kStep;
    while (at < s.size()) {
        const Scanned l = scanLine(s, at, t.separator_, NoFields{});
        if (l.badQuote >= 0) {
            const int opened = line + l.badQuote;
            t = Table();
            t.status_ = Status::OpenQuote;
            t.openQuoteLine_ = opened;
            return t;
        }
        if (l.value)
            t.lines_.append({qint32(at), l.fields});
        line += l.breaks;
        at = l.next;
        if (at >= nextCheck) {
            nextCheck = at + kStep;
            if (stopped(500 + int(500 * at / s.size())))
                return t;
        }
    }
    t.lines_.squeeze();
    t.measure();
    return t;
}

void Table::measure()
{
    width_ = 0;
    for (qsizetype i = first_; i < lines_.size(); ++i)
        width_ = std::max(width_, int(lines_[i].fields));
}

Record Table::line(int i) const
{
    return i >= 0 && i < lineCount() ? split(first_ + i) : Record();
}

Record Table::leadingLine(int i) const
{
    return i >= 0 && i < first_ ? split(i) : Record();
}

Record Table::split(qsizetype index) const
{
    Record r;
    r.reserve(width_);
    scanLine(bytes_, lines_[index].start, separator_, [&](QByteArrayView field) { r << decodeField(field); });
    while (r.size() < width_)
        r << QString();
    return r;
}

QString Table::decodeField(QByteArrayView bytes) const
{
    return decodeAs(bytes, charset_, decoder_.get());
}

void Table::setCharset(int index)
{
    if (index < 0 || index >= charsets().size())
        return;
    useCharset(index);
    countBadCharacters();
}

void Table::useCharset(int index)
{
    charset_ = index;
    decoder_.reset();
    if (index != Utf8 && index != Cp1252 && index != MacRoman && index != Iso16 && index != Viscii)
        decoder_ = std::make_shared<QStringDecoder>(charsets()[index].codec, QStringConverter::Flag::Stateless);
}

void Table::countBadCharacters()
{
    const QByteArrayView s(bytes_);
    Bad bad;
    // In pieces that end at a line end, which no set offered puts inside a
    // letter: a large file is never decoded whole at once.
    constexpr qsizetype kPiece = 1024 * 1024;
    for (qsizetype at = 0; at < s.size();) {
        qsizetype end = std::min(s.size(), at + kPiece);
        while (end < s.size() && s[end - 1] != '\n' && s[end - 1] != '\r')
            ++end;
        const Bad piece = badCharactersIn(s.sliced(at, end - at), charset_, decoder_.get(), bad.count == 0);
        if (piece.count > 0 && bad.count == 0)
            bad.first = at + piece.first;
        bad.count += piece.count;
        at = end;
    }
    noteBad(bad.count, bad.first);
}

void Table::noteBad(qsizetype count, qsizetype first)
{
    const QByteArrayView s(bytes_);
    badCharacters_ = int(std::min<qsizetype>(count, std::numeric_limits<int>::max()));
    firstBadLine_ = 0;
    if (count > 0) {
        firstBadLine_ = 1;
        for (qsizetype i = 0; i < first; ++i)
            firstBadLine_ += s[i] == '\n' || (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n'));
    }
}

QList<int> Table::linesBeyondAscii() const
{
    QList<int> out;
    const QByteArrayView s(bytes_);
    for (qsizetype i = first_; i < lines_.size(); ++i) {
        const qsizetype end = i + 1 < lines_.size() ? lines_[i + 1].start : s.size();
        if (asciiEnd(s.first(end), lines_[i].start) < end)
            out << int(i - first_);
    }
    return out;
}

void Table::dropLeadingLines(int n)
{
    first_ = std::clamp(first_ + n, 0, int(lines_.size()));
    measure();
}

Table Table::read(const QString& path, const Progress& progress)
{
    Table t;
    QFile f(path);
    const QFileInfo info(path);
    // Said as what it is: a pipe or a device would not even end.
    if (const QString what = path.isEmpty() ? QString() : files::notAFile(path); !what.isEmpty()) {
        t.status_ = Status::NotAFile;
        t.error_ = what;
        return t;
    }
    if (path.isEmpty() || !info.isFile()) {
        t.error_ = QStringLiteral("The file does not exist.");
        return t;
    }
    if (info.size() > kMaxFileBytes) {
        t.status_ = Status::TooLarge;
        return t;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        t.error_ = f.errorString();
        return t;
    }
    // Read in pieces, so a large file shows its progress; at most one byte
    // past the limit, in case the file grew meanwhile.
    QByteArray bytes(std::min(info.size(), kMaxFileBytes) + 1, Qt::Uninitialized);
    constexpr qint64 kPiece = 4 * 1024 * 1024;
    const qint64 expected = std::max<qint64>(info.size(), 1);
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 got = f.read(bytes.data() + done, std::min(kPiece, bytes.size() - done));
        if (got <= 0)
            break;
        done += got;
        if (progress && !progress(int(std::min<qint64>(400, 400 * done / expected)))) {
            t.status_ = Status::Cancelled;
            return t;
        }
    }
    bytes.truncate(done);
    if (bytes.size() > kMaxFileBytes) {
        t.status_ = Status::TooLarge;
        return t;
    }
    if (f.error() != QFileDevice::NoError) {
        t.error_ = f.errorString();
        return t;
    }
    f.close();
    return fromBytes(std::move(bytes), progress);
}

Writer::Writer(const QString& path) : file_(std::make_unique<files::WholeFile>(path)) {}

Writer::~Writer() = default;

bool Writer::open() { return file_->open(); }

void Writer::writeLine(const QStringList& values)
{
    if (!file_->failed())
        file_->write(formatLine(values));
}

bool Writer::commit() { return file_->commit(); }

QString Writer::errorString() const { return file_->errorString(); }

}  // namespace csv
