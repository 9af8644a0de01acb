/*
 * Tests the wave CSV reading path: reading a file into lines, reading only its header, choosing a
 * variant (delimiter and decimal comma) from the header, turning four header fields into a layout
 * number, and converting data lines into sample columns. A table of raw files drives a
 * parameterized test that checks the one-call ReadWave against the same steps done one at a time.
 * Other tests check TextLines splitting against a byte-wise reference, the fast number conversion
 * against ParseLeadingDouble bit for bit, the refusal of missing, empty, folder and FIFO paths,
 * and that the header is decoded the same way as the whole file.
 */
#include "wavefile/wave_csv.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <random>
#include <vector>

#include "common/number_text.h"
#include "common/split_fields.h"
#include "common/weld_common.h"
#include "support/line_reader.h"
#include "wave_test_files.h"
#include "wavefile/wave_layout.h"
#include "wavefile/wave_read.h"
#include "wavefile/wave_stream.h"

namespace vx {
namespace {

using test::Sj;
using test::TempFolder;
using test::Utf16WithBom;

// Time-column names accepted in most tests; matching is exact, so a trailing blank or other letter
// case fails, as two reader cases show.
std::vector<std::string> DefaultNames() { return {Sj("時間[msec]"), "Time[msec]"}; }

// One expected sample: the time, then the three values in the order their fields follow the time
// field.
struct Point {
    double t, y1, y2, y3;
};

// One file under test: the raw bytes written to disk and what each reader must make of them.
struct ReaderCase {
    std::string name;
    std::string bytes;
    bool accepted;  // by CheckCsvFile with the default time-column names
    int layout;     // -1: the header gives fewer than four fields
    // Expected samples in file order, one per data line; a blank data line still gives an all-zero
    // sample.
    std::vector<Point> samples;
};

// Shared by the comma and semicolon cases and by the fixture files, so "120,5" in the semicolon
// file must give the same 120.5 as "120.5".
const std::vector<Point> kRow1Samples = {
    {0, 120.5, 18.2, 4.0}, {10, 121, 18.3, 4.1}, {20, 119.8, 18.1, 4.1}};

std::vector<ReaderCase> ReaderCases() {
    const std::string jpRow1 = Sj("時間[msec],電流指令値[A],電圧指令値[V],送給指令値[m/min]");
    const std::string en0 = "Time[msec],CurrentActual[A],VoltageActual[V],FeedingActual[m/min]";
    std::string jpRow1Semi = jpRow1;
    // One semicolon in the header is enough to switch the whole file to the semicolon variant with
    // decimal commas.
    std::replace(jpRow1Semi.begin(), jpRow1Semi.end(), ',', ';');
    // Worked cases: the time "12.5" gives 0 because a time must be a whole number, "12.5A" gives
    // 12.5, an empty field or "x" gives 0, and "1e2" gives 100. A header with a trailing blank on
    // its time name is refused by CheckCsvFile yet still gives layout 0 and samples. A header
    // without a final line break gives no samples.
    return {
        {"CommaJapanese",
         jpRow1 + "\r\n0,120.5,18.2,4.0\r\n10,121,18.3,4.1\r\n20,119.8,18.1,4.1\r\n", true, 1,
         kRow1Samples},
        {"SemicolonDecimalComma",
         jpRow1Semi + "\r\n0;120,5;18,2;4,0\r\n10;121;18,3;4,1\r\n20;119,8;18,1;4,1\r\n", true, 1,
         kRow1Samples},
        // After the comma replacement a data line is one field: only a line that
        // is a whole number as a whole gets a time.
        {"SemicolonHeaderOverCommaData",
         jpRow1Semi + "\r\n0,120.5,18.2,4.0\r\n30\r\n",
         true,
         1,
         {{0, 0, 0, 0}, {30, 0, 0, 0}}},
        {"FiveHeaderFields",
         en0 + ",Extra[x]\n0,1,2,3,4\n10,5,6,7\n",
         true,
         0,
         {{0, 1, 2, 3}, {10, 5, 6, 7}}},
        {"ThreeHeaderFields",
         "Time[msec],CurrentActual[A],VoltageActual[V]\n0,1,2\n",
         false,
         -1,
         {}},
        {"FractionTimeUnitValueEmptyFields",
         en0 + "\n12.5,12.5A,,7\n10,,x,\n-20,1e2,.5,-3\n",
         true,
         0,
         {{0, 12.5, 0, 7}, {10, 0, 0, 0}, {-20, 100, 0.5, -3}}},
        {"ShortDataLines", en0 + "\n10,1\n20\n", true, 0, {{10, 1, 0, 0}, {20, 0, 0, 0}}},
        {"BlankLineInData",
         en0 + "\n10,1,2,3\n\n20,4,5,6\n",
         true,
         0,
         {{10, 1, 2, 3}, {0, 0, 0, 0}, {20, 4, 5, 6}}},
        {"EnglishCommandNames",
         "Time[msec],CurrentSet[A],VoltageSet[V],FeedingSet[m/min]\n0,1,2,3",
         true,
         1,
         {{0, 1, 2, 3}}},
        {"TimeNameWithTrailingBlank",
         "Time[msec] ,CurrentActual[A],VoltageActual[V],FeedingActual[m/min]\n0,1,2,3\n",
         false,
         0,
         {{0, 1, 2, 3}}},
        {"TimeNameInOtherCase",
         "time[msec],CurrentActual[A],VoltageActual[V],FeedingActual[m/min]\n",
         false,
         0,
         {}},
        {"Utf8Bom",
         "\xEF\xBB\xBF時間[msec],電流指令値[A],電流実測値[A],電圧実測値[V]\r\n0,150,148,21.5\r\n",
         true,
         2,
         {{0, 150, 148, 21.5}}},
        {"Utf16LittleEndianBom",
         Utf16WithBom(u"時間[msec],電流指令値[A],電流実測値[A],送給実測値[m/"
                      u"min]\r\n0,150,148.5,6.2\r\n10,151,149,6.3\r\n",
                      false),
         true,
         3,
         {{0, 150, 148.5, 6.2}, {10, 151, 149, 6.3}}},
        {"Utf16BigEndianBom",
         Utf16WithBom(u"時間[msec];電圧指令値[V];電圧実測値[V];送給実測値[m/min]\n0;20,5;21;7,5\n",
                      true),
         true,
         5,
         {{0, 20.5, 21, 7.5}}},
        {"Utf8WithoutBom",
         "時間[msec],電圧実測値[V],送給指令値[m/min],送給実測値[m/min]\n0,22,8,7.9\n",
         true,
         7,
         {{0, 22, 8, 7.9}}},
        {"CarriageReturnOnly",
         en0 + "\r0,1,2,3\r10,4,5,6\r",
         true,
         0,
         {{0, 1, 2, 3}, {10, 4, 5, 6}}},
        {"HeaderOnly", en0, true, 0, {}},
    };
}

// Each ReaderCase runs as its own test, named by its name field.
class WaveReaderTest : public ::testing::TestWithParam<ReaderCase> {};

// The read as the viewer does it: lines, variant from the header, four header
// fields, layout, data lines.
TEST_P(WaveReaderTest, ReadsAsTheViewerDoes) {
    const ReaderCase& c = GetParam();
    TempFolder dir;
    std::string path = dir.Write("wave.csv", c.bytes);

    // Acceptance is checked on the file alone, before and apart from the line-by-line read.
    EXPECT_EQ(CheckCsvFile(path, DefaultNames()), c.accepted);

    TextLines lines;
    ASSERT_TRUE(ReadWaveLines(path, lines));
    std::string first;
    ASSERT_TRUE(ReadWaveHeader(path, first));
    // The header read alone must match the first line of the full read for every encoding in the
    // table.
    EXPECT_EQ(first, lines[0]);

    WaveVariant v = DetectVariant(lines[0]);
    std::string f[4];
    // Splitting stops at four fields, so the five-field header still counts as four and gets a
    // layout.
    int n = WeldCommon::SplitFields(lines[0], std::string(1, v.delimiter), true, 4, f);
    // The program's one read decides "wave file" as the folder scan does.
    LineList scratch;
    // The one-call read that the folder scan uses; its results must match the step-by-step values
    // below.
    const WaveRead w = ReadWave(path, scratch, SampleOrder::File);
    ASSERT_TRUE(w.readable);
    EXPECT_EQ(IsWaveFile(w, DefaultNames()), c.accepted);
    EXPECT_EQ(w.fieldCount, n);
    // Samples are loaded only when the header has exactly four fields.
    EXPECT_EQ(w.loaded, n == 4);
    // The three-field case has no layout or samples to compare, so it ends here.
    if (c.layout < 0) {
        EXPECT_LT(n, 4);
        return;
    }
    EXPECT_EQ(w.layout, c.layout);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(DetectWaveLayout(f), c.layout);

    WaveColumns cols;
    ConvertDataLines(lines, v, cols);
    ASSERT_EQ(cols.size(), c.samples.size());
    ASSERT_EQ(w.size(), c.samples.size());
    for (size_t i = 0; i < c.samples.size(); ++i) {
        SCOPED_TRACE("sample " + std::to_string(i));
        // Exact equality: both paths must give the same doubles, not only close ones.
        EXPECT_EQ(w.samples.t[i], cols.t[i]);
        EXPECT_EQ(w.samples.y1[i], cols.y1[i]);
        EXPECT_EQ(w.samples.y2[i], cols.y2[i]);
        EXPECT_EQ(w.samples.y3[i], cols.y3[i]);
        EXPECT_DOUBLE_EQ(cols.t[i], c.samples[i].t);
        EXPECT_DOUBLE_EQ(cols.y1[i], c.samples[i].y1);
        EXPECT_DOUBLE_EQ(cols.y2[i], c.samples[i].y2);
        EXPECT_DOUBLE_EQ(cols.y3[i], c.samples[i].y3);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, WaveReaderTest, ::testing::ValuesIn(ReaderCases()),
                         [](const auto& info) { return info.param.name; });

// Checked-in fixture files, found under the VX_TEST_DATA folder, must give the same samples in
// both delimiter variants.
TEST(WaveReader, FixtureFilesGiveTheSameSamplesInBothVariants) {
    for (const char* name : {"wave_row1_comma.csv", "wave_row1_semicolon.csv"}) {
        SCOPED_TRACE(name);
        std::string path = std::string(VX_TEST_DATA) + "/" + name;
        EXPECT_TRUE(CheckCsvFile(path, DefaultNames()));
        TextLines lines;
        ASSERT_TRUE(ReadWaveLines(path, lines));
        WaveColumns cols;
        ConvertDataLines(lines, DetectVariant(lines[0]), cols);
        ASSERT_EQ(cols.size(), kRow1Samples.size());
        for (size_t i = 0; i < cols.size(); ++i) {
            EXPECT_DOUBLE_EQ(cols.t[i], kRow1Samples[i].t);
            EXPECT_DOUBLE_EQ(cols.y1[i], kRow1Samples[i].y1);
            EXPECT_DOUBLE_EQ(cols.y2[i], kRow1Samples[i].y2);
            EXPECT_DOUBLE_EQ(cols.y3[i], kRow1Samples[i].y3);
        }
    }
}

// Data lines are rewritten in place with points for commas, while the header keeps its commas
// ("a,b" stays).
TEST(ConvertDataLines, DecimalCommaLinesAreStoredBackHeaderUntouched) {
    TextLines lines;
    lines.Assign("T;a,b;c;d\n0;120,5;18,2;4,0\n10;1,25;2;3\n");
    WaveColumns cols;
    ConvertDataLines(lines, DetectVariant(lines[0]), cols);
    EXPECT_EQ(lines[0], "T;a,b;c;d");
    EXPECT_EQ(lines[1], "0;120.5;18.2;4.0");
    EXPECT_EQ(lines[2], "10;1.25;2;3");
    EXPECT_DOUBLE_EQ(cols.y1[1], 1.25);
}

// In the comma variant, commas are delimiters, so no line is rewritten.
TEST(ConvertDataLines, CommaVariantLeavesLinesAsTheyAre) {
    TextLines lines;
    lines.Assign("T,a,b,c\n0,1.5,2,3\n");
    WaveColumns cols;
    ConvertDataLines(lines, DetectVariant(lines[0]), cols);
    EXPECT_EQ(lines[1], "0,1.5,2,3");
    ASSERT_EQ(cols.size(), 1u);
}

// A semicolon anywhere, even trailing after commas, switches to the semicolon variant with decimal
// commas.
TEST(DetectVariant, SemicolonAnywhereInTheHeaderDecides) {
    EXPECT_EQ(DetectVariant("Time[msec],A,B,C").delimiter, ',');
    EXPECT_FALSE(DetectVariant("Time[msec],A,B,C").decimalComma);
    WaveVariant v = DetectVariant("Time[msec],A,B,C;");
    EXPECT_EQ(v.delimiter, ';');
    EXPECT_TRUE(v.decimalComma);
}

// The view-based split must return the same count and the same fields as SplitFields, including
// empty text, empty fields, no delimiter and more than four fields.
TEST(SplitFieldViews, AgreesWithSplitFields) {
    for (const char* text : {"p,q,r,s", "p,q,r", "p,q,r,", "p,,r,s", "p,q,r,s,t", "pqr", "", ",",
                             ",,,,,", "a,b,c,d,e,f", ";a,b;c"}) {
        SCOPED_TRACE(text);
        std::string want[4];
        int wantCount = WeldCommon::SplitFields(text, ",", true, 4, want);
        std::string_view got[4];
        EXPECT_EQ(SplitFieldViews(text, ',', 4, got), wantCount);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], want[i]) << "field " << i;
    }
}

// Fields after the fourth are ignored, and a leading blank before the time is accepted (" 7" gives
// 7).
TEST(ConvertDataLine, FourthFieldEndsAtTheFourthDelimiter) {
    Sample s = ConvertDataLine("100,1.5,2.5,3.5,9,9", ',');
    EXPECT_EQ(s.t, 100);
    EXPECT_EQ(s.y[0], 1.5);
    EXPECT_EQ(s.y[1], 2.5);
    EXPECT_EQ(s.y[2], 3.5);
    s = ConvertDataLine(" 7;1;2;3", ';');
    EXPECT_EQ(s.t, 7);
    EXPECT_EQ(s.y[2], 3);
}

// Data lines take a short cut for plain decimals; it must give the very same
// doubles as the general conversion, bit for bit.
TEST(ConvertDataLine, ValuesMatchTheGeneralConversionExactly) {
    // Edge texts: negative zero, a trailing point, values with no exact binary form, an exponent,
    // a unit suffix, signs and a leading blank, the largest double, 15 and 16 digit integers,
    // 2^53+1, a trailing delimiter, no number and empty text.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "5.",
                                      "0.1",
                                      "0.3",
                                      "-2.675",
                                      "231.5",
                                      "1e3",
                                      "12.5A",
                                      " 7.25",
                                      "+3.5",
                                      "-.5",
                                      ".5",
                                      "1.7976931348623157e308",
                                      "123456789012345",
                                      "1234567890123456",
                                      "0.000000000000001",
                                      "9007199254740993",
                                      "99999999999999.9",
                                      "4.35;",
                                      "x",
                                      ""};
    // A fixed seed makes any failure repeat; each random text is up to 11 digits with an optional
    // point and minus sign.
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        std::string t = std::to_string(rng() % 100000000000ull);
        // A point equal to the length inserts nothing, so whole numbers are tested too; t "12345"
        // with point 2 becomes "12.345".
        size_t point = rng() % (t.size() + 1);
        if (point < t.size()) t.insert(point, ".");
        if (rng() % 4 == 0) t.insert(0, "-");
        texts.push_back(t);
    }
    for (const std::string& text : texts) {
        double want = ParseLeadingDouble(text);
        // The "0," prefix makes the text the second field, so it lands in y[0].
        double got = ConvertDataLine("0," + text, ',').y[0];
        // Comparing bytes rather than with == also tells negative zero from zero.
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
            << '"' << text << "\" " << got << " vs " << want;
    }
    // Times must match ParseWholeNumber at both sides of 2147483647, and for signs, blanks, hex, a
    // fraction and empty text.
    std::vector<std::string> times = {"10",         "-10",        "+10",  " 10", "10 ", "999999999",
                                      "2147483647", "2147483648", "0x10", "1.0", ""};
    for (const std::string& text : times)
        EXPECT_EQ(ConvertDataLine(text, ',').t, ParseWholeNumber(text)) << '"' << text << '"';
}

// A final line break adds no empty line, CR LF is one break, CR CR LF gives an empty line between,
// LF CR counts as two breaks, and an embedded NUL byte stays in its line.
TEST(TextLines, SplitsAtEveryKindOfLineBreak) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"\r\n", {""}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
        {"a\n\rb\r\n\r\nc", {"a", "", "b", "", "c"}},
        {std::string("x\0y\nz", 5), {std::string("x\0y", 3), "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        TextLines l;
        l.Assign(c.text);
        ASSERT_EQ(l.size(), c.lines.size());
        for (size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l[i], c.lines[i]);
    }
}

// Byte by byte, the plain reading of the line-break rules.
std::vector<std::string> SplitLinesSlowly(const std::string& text) {
    // Reference split: each CR, LF or CR LF pair ends a line; "a\n\r" gives "a" and "".
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            cur += c;
            continue;
        }
        lines.push_back(cur);
        cur.clear();
        // A CR followed by LF is taken as one break by skipping the LF.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    // A last line is kept only when it has bytes, so a trailing break adds no empty line.
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

TEST(TextLines, AgreesWithByteWiseSplittingOnRandomText) {
    // Bytes near CR and LF in value, and CP932 lead bytes, at every alignment.
    const char alphabet[] = {'a',    '\r', '\n',   '\t',   '\x0b', '\x8d',
                             '\x8a', '\0', '\xff', '\x0e', ','};
    // Fixed seed; texts are 0 to 79 bytes drawn from the alphabet above.
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text(rng() % 80, 'a');
        for (char& c : text) c = alphabet[rng() % sizeof alphabet];
        TextLines l;
        l.Assign(text);
        std::vector<std::string> want = SplitLinesSlowly(text);
        ASSERT_EQ(l.size(), want.size()) << testing::PrintToString(text);
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(l[i], want[i]) << testing::PrintToString(text);
    }
}

// The second SetLine takes a view into the list it changes, and the new line must still read
// "third".
TEST(TextLines, SetLineReplacesOneLineEvenFromItsOwnText) {
    TextLines l;
    l.Assign("first\nsecond\nthird");
    l.SetLine(1, "a much longer second line");
    l.SetLine(0, l[2]);  // a view into the list itself
    EXPECT_EQ(l[0], "third");
    EXPECT_EQ(l[1], "a much longer second line");
    EXPECT_EQ(l[2], "third");
    l.clear();
    EXPECT_EQ(l.size(), 0u);
}

// A missing path, an empty file, a file with only a UTF-8 byte-order mark and a folder are refused
// by all three readers.
TEST(ReadWaveLines, RefusesWhatIsNoReadableFileAndKeepsTheOldLines) {
    TempFolder dir;
    dir.Write("empty.csv", "");
    dir.Write("bom-only.csv", "\xEF\xBB\xBF");
    std::filesystem::create_directory(dir / "folder.csv");
    for (std::string name : {"missing.csv", "empty.csv", "bom-only.csv", "folder.csv"}) {
        SCOPED_TRACE(name);
        TextLines lines;
        lines.Assign("old\nlines");
        std::string first = "old";
        EXPECT_FALSE(ReadWaveLines(dir / name, lines));
        EXPECT_FALSE(ReadWaveHeader(dir / name, first));
        // The old lines are checked only where the path could not be opened at all.
        if (name == "missing.csv" || name == "folder.csv") {
            EXPECT_EQ(lines.size(), 2u);
        }
        EXPECT_FALSE(CheckCsvFile(dir / name, DefaultNames()));
    }
}

// Unlike the empty file, a file holding just "\n" is readable and has one empty line.
TEST(ReadWaveLines, ALoneLineBreakIsOneEmptyLine) {
    TempFolder dir;
    std::string path = dir.Write("w.csv", "\n");
    TextLines lines;
    ASSERT_TRUE(ReadWaveLines(path, lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "");
    std::string first = "x";
    EXPECT_TRUE(ReadWaveHeader(path, first));
    EXPECT_EQ(first, "");
}

TEST(ReadWaveLines, FifoIsRefusedWithoutBlocking) {
    TempFolder dir;
    std::string fifo = dir / "pipe.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reads run on another thread so a blocking open can be caught with a time limit rather
    // than hanging the test.
    auto reads = std::async(std::launch::async, [&] {
        TextLines lines;
        std::string first;
        return ReadWaveLines(fifo, lines) || ReadWaveHeader(fifo, first) ||
               CheckCsvFile(fifo, DefaultNames());
    });
    if (reads.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Release the blocked open so the test can end, then fail.
        int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        FAIL() << "reading a FIFO blocked";
    }
    EXPECT_FALSE(reads.get());
}

// Without a byte-order mark the whole file decides whether it is UTF-8; the
// header alone must not be taken as UTF-8 when later bytes are not.
TEST(ReadWaveHeader, DecodesTheHeaderAsTheWholeFileIsDecoded) {
    TempFolder dir;
    std::string header = "時間[msec],電流実測値[A],電圧実測値[V],送給実測値[m/min]";  // UTF-8
    std::string padding(10000, '0');  // pushes the later bytes past the first read
    std::string utf8 = dir.Write("u.csv", header + "\n" + padding + ",1,2,3\n");
    // Same UTF-8 header, but bytes later in the file are not valid UTF-8, so the file as a whole
    // is not UTF-8.
    std::string mixed = dir.Write("m.csv", header + "\n" + padding + "," + Sj("電流") + "\n");

    std::string first;
    TextLines lines;
    ASSERT_TRUE(ReadWaveHeader(utf8, first));
    // For the all-UTF-8 file the header is expected as Sj of the UTF-8 text, and the file is still
    // accepted.
    EXPECT_EQ(first, Sj(header));
    EXPECT_TRUE(CheckCsvFile(utf8, DefaultNames()));

    ASSERT_TRUE(ReadWaveHeader(mixed, first));
    ASSERT_TRUE(ReadWaveLines(mixed, lines));
    EXPECT_EQ(first, lines[0]);
    EXPECT_EQ(first, header);  // left as bytes: the file is not UTF-8
}

TEST(ReadWaveHeader, LongHeaderAcrossReadsAndUtf16BreakOnlyOnWholeUnits) {
    TempFolder dir;
    // The header alone is over 20000 bytes, so it spans more than one read.
    std::string longHeader =
        "Time[msec],CurrentActual[A],VoltageActual[V]," + std::string(20000, 'F');
    std::string path = dir.Write("long.csv", longHeader + "\r\n0,1,2,3\r\n");
    std::string first;
    ASSERT_TRUE(ReadWaveHeader(path, first));
    EXPECT_EQ(first, longHeader);

    // U+0A0D and U+0D0A hold the bytes of CR and LF but are no line break.
    std::string utf16 =
        dir.Write("u16.csv", Utf16WithBom(u"Time[msec],\u0A0D\u0D0A,b,c\nx", false));
    TextLines lines;
    ASSERT_TRUE(ReadWaveHeader(utf16, first));
    ASSERT_TRUE(ReadWaveLines(utf16, lines));
    // Only the real LF breaks the UTF-16 text, giving the header and "x".
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(first, lines[0]);
}

// Only exact entries of the given list are accepted: a prefix of a name does not match, and an
// empty list accepts no file.
TEST(CheckCsvFile, AcceptsOnlyListedTimeNamesExactly) {
    TempFolder dir;
    std::string path = dir.Write("w.csv", "Zeit[ms],a,b,c\n");
    EXPECT_FALSE(CheckCsvFile(path, DefaultNames()));
    EXPECT_TRUE(CheckCsvFile(path, {"Time[msec]", "Zeit[ms]"}));
    EXPECT_FALSE(CheckCsvFile(path, {"Zeit[ms"}));
    EXPECT_FALSE(CheckCsvFile(path, {}));
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST(ConvertDataLines, DecimalCommasRewriteOnlyTheDataLines) {
    // Runs once on lines as read and once after a line was replaced, so the rewrite must work
    // wherever a line is stored.
    for (bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "a line replaced before" : "lines as read");
        TextLines lines;
        lines.Assign("Time[msec];a,b;c,d;e,f\r\n0;1,5;2,25;3\r\n10;4,5;,5;x,y\r\n");
        if (moved) lines.SetLine(1, "0;1,5;2,25;3");  // moves line 2 to the end of the buffer
        WaveColumns c;
        ConvertDataLines(lines, DetectVariant(lines[0]), c);
        EXPECT_EQ(lines[0], "Time[msec];a,b;c,d;e,f");
        EXPECT_EQ(lines[1], "0;1.5;2.25;3");
        // Every comma in a data line becomes a point, not only those inside numbers: ",5" becomes
        // ".5" (0.5) and "x,y" becomes "x.y".
        EXPECT_EQ(lines[2], "10;4.5;.5;x.y");
        ASSERT_EQ(c.size(), 2u);
        EXPECT_EQ(c.y1[0], 1.5);
        EXPECT_EQ(c.y2[1], 0.5);
    }
}

}  // namespace
}  // namespace vx
