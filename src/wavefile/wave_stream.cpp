#include "wavefile/wave_stream.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "common/encoding.h"
#include "common/ordered_work.h"
#include "common/prefault.h"
#include "wavefile/file_read.h"

namespace vx {

namespace {

// Where the data after a header ending at brk begins: past its line break.
size_t AfterBreak(const char* b, size_t brk, size_t n) {
    if (brk >= n) return n;
    return brk + (b[brk] == '\r' && brk + 1 < n && b[brk + 1] == '\n' ? 2 : 1);
}

// Just after the last line break in b[from, n) known to be whole: a CR as the
// last byte may be the first half of a CR LF. `from` when there is none.
size_t AfterLastWholeBreak(const char* b, size_t from, size_t n) {
    for (size_t i = n; i > from; --i) {
        const char c = b[i - 1];
        if (c == '\n' || (c == '\r' && i < n)) return i;
    }
    return from;
}

// Room in the columns for the lines of a file of which `sample` is a run of
// whole lines and `dataBytes` all the bytes after the header: 10 % more than
// the estimate from the first 4 KB. Reserved room that stays unused costs
// address space only, no memory.
size_t ReserveFor(const char* sample, size_t sampleBytes, size_t dataBytes) {
    const size_t probe = std::min<size_t>(sampleBytes, size_t{4} << 10);
    const size_t lines = EstimateLines(sample, sample + probe);
    const double bytes = static_cast<double>(std::max(dataBytes, sampleBytes));
    const double want = static_cast<double>(lines) / static_cast<double>(probe) * bytes * 1.1;
    return static_cast<size_t>(std::min(want, bytes + 1)) + 16;
}

// The first line start at or after position x (x >= 1) of b[0, n): after an
// LF, after a CR that no LF follows, or after a CR LF. None when b ends
// before it shows, unless b is all there is (then n).
std::optional<size_t> LineStartFrom(const char* b, size_t n, size_t x, bool eof) {
    const std::optional<size_t> end = eof ? std::optional<size_t>(n) : std::nullopt;
    if (x > n) return end;
    if (b[x - 1] == '\n') return x;
    if (b[x - 1] == '\r') return x < n ? (b[x] == '\n' ? x + 1 : x) : end;
    const size_t j = FindLineBreak(b, x, n);
    if (j == n) return end;
    if (b[j] == '\n') return j + 1;
    return j + 1 < n ? (b[j + 1] == '\n' ? j + 2 : j + 1) : end;
}

// A file of at least this many pieces is converted on all cores. Read whole,
// a file must be longer for it: the pieces in flight cost memory beside the
// samples kept, for a gain of milliseconds only on a file of a few million lines.
constexpr size_t kPiecesToSplit = 4;
constexpr size_t kPiecesToSplitWhole = 64;

// Samples made resident ahead of the conversion at most, per column.
constexpr size_t kPrefaultAhead = size_t{256} << 10;

}  // namespace

// One read of one file; friend of LineList, whose buffer it uses.
class WaveStream {
  public:
    // headerOnly: the data lines are neither converted nor read, unless the
    // whole file must decide how the header is decoded.
    WaveStream(const HeaderRule& rule, WaveColumns& out, LineList& scratch, size_t chunk,
               bool headerOnly = false, const SampleSink* sink = nullptr)
        : rule_(rule),
          out_(out),
          buf_(scratch.text_),
          chunk_(chunk),
          headerOnly_(headerOnly),
          sink_(sink) {
        buf_.clear();
    }

    bool Read(const std::string& path) { return ReadAll(path) == StreamEnd::Done; }

    StreamEnd ReadAll(const std::string& path) {
        out_.clear();
        off_t size = 0;
        int fd = OpenRegularFile(path, &size);
        if (fd < 0) return StreamEnd::Unreadable;
        FileHandle file(fd);
        fd_ = fd;
        size_ = static_cast<size_t>(size);
        Result r = Stream();
        // Pieces already handed out cannot be taken back.
        if (r == Result::WholeFile && fed_) r = Result::Stopped;
        if (r == Result::WholeFile) r = WholeFile();
        buf_.clear();
        if (r != Result::Done) out_.clear();
        return r == Result::Done      ? StreamEnd::Done
               : r == Result::Stopped ? StreamEnd::Incomplete
                                      : StreamEnd::Unreadable;
    }

  private:
    enum class Result { Done, Failed, WholeFile, Stopped };

    // With a sink, the samples converted so far go to it and the columns are
    // emptied for the next piece.
    bool Hand() {
        if (!sink_ || out_.size() == 0) return true;
        fed_ = true;
        if (!(*sink_)(out_)) return false;
        out_.clear();
        return true;
    }

    // One read onto the end of the buffer, growing it when full.
    bool Fill() {
        if (buf_.size() == buf_.capacity()) buf_.reserve(std::max(buf_.capacity() * 2, chunk_));
        const ssize_t r = ReadMore(fd_, buf_);
        if (r == 0) eof_ = true;
        return r >= 0;
    }

    Result Stream() {
        buf_.reserve(chunk_);
        // The whole header, the byte after a final CR, and three bytes for a
        // byte-order mark.
        size_t brk;
        for (;;) {
            const char* b = buf_.data();
            const size_t n = buf_.size();
            brk = FindLineBreak(b, 0, n);
            const bool whole = brk < n && !(b[brk] == '\r' && brk + 1 == n);
            if ((whole && n >= 3) || eof_) break;
            if (!Fill()) return Result::Failed;
        }
        const std::string_view head = buf_.view();
        if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return Result::WholeFile;
        // UTF-8 and CP932 differ only in non-ASCII bytes, and those never take
        // part in a number, a delimiter or a line break (CP932 trail bytes lie
        // at 0x40 and above, and a character without a CP932 form becomes '?'),
        // so data lines convert alike in either: only the header is decoded.
        const size_t start = head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        if (head.size() == start) return Result::Failed;  // no line at all
        const std::string_view raw = head.substr(start, brk - start);
        // Without a mark, the whole file decides whether it is UTF-8; a header
        // that is valid non-ASCII UTF-8 waits for the verdict of the rest.
        utf8Open_ = !start && HasNonAscii(raw) && IsValidUtf8(raw);
        if (start)
            header_ = Utf8ToCp932(raw);
        else
            header_.assign(raw);
        const std::optional<DataRule> rule = rule_(header_);
        if (!rule && headerOnly_ && !utf8Open_) return Result::Done;
        const size_t dataStart = AfterBreak(buf_.data(), brk, buf_.size());
        // A header that may be UTF-8 waits for the verdict of all the lines in
        // order; any other file long enough is converted on all cores.
        const size_t pieces = sink_ ? kPiecesToSplit : kPiecesToSplitWhole;
        if (rule && !utf8Open_ && size_ - std::min(size_, dataStart) >= pieces * Piece() &&
            std::thread::hardware_concurrency() > 1)
            return StreamInPieces(dataStart, *rule);
        const Result r = StreamData(dataStart, rule ? &*rule : nullptr);
        if (r != Result::Done || !utf8Open_) return r;
        // Valid UTF-8 throughout: the header is read as UTF-8. Any rule so far
        // looks only at ASCII bytes, but should it answer otherwise now, the
        // file is read again whole.
        header_ = Utf8ToCp932(header_);
        const std::optional<DataRule> again = rule_(header_);
        return SameRule(rule, again) ? Result::Done : Result::WholeFile;
    }

    static bool SameRule(const std::optional<DataRule>& a, const std::optional<DataRule>& b) {
        if (!a || !b) return !a && !b;
        return a->delimiter == b->delimiter && a->decimalComma == b->decimalComma &&
               a->perLine == b->perLine;
    }

    // The columns' pages for the lines still to come, in one call per column
    // and step instead of a fault per page: as many lines as the bytes left
    // hold at the length of the lines so far (which grow, if anything, as
    // their times take more digits), at most kPrefaultAhead.
    void PrefaultAhead(size_t doneBytes, size_t headerBytes) {
        const size_t have = out_.size();
        if (have == 0 || doneBytes == 0) return;
        const size_t left = size_ - std::min(size_, headerBytes + doneBytes);
        const size_t coming = static_cast<size_t>(
            static_cast<double>(left) / static_cast<double>(doneBytes) * static_cast<double>(have));
        if (!advised_) {
            advised_ = true;
            // Large pages for as much as the file is expected to fill, but
            // not for the reserve beyond: a large page is resident whole.
            const size_t expected = std::min(out_.t.capacity(), have + coming);
            for (const std::vector<double>* c : {&out_.t, &out_.y1, &out_.y2, &out_.y3})
                AdviseLargePages(c->data(), expected * sizeof(double));
        }
        const size_t target = std::min({out_.t.capacity(), have + coming, have + kPrefaultAhead});
        if (target < prefaulted_ + kPrefaultAhead / 2 && target < have + coming) return;
        const size_t from = std::max(prefaulted_, have);
        if (target <= from) return;
        for (const std::vector<double>* c : {&out_.t, &out_.y1, &out_.y2, &out_.y3})
            PrefaultForWrite(c->data() + from, (target - from) * sizeof(double));
        prefaulted_ = target;
    }

    // Lines after the header from buffer position `pos` on, converted by
    // `rule`. Without one they are still read: a read error makes the file
    // unreadable all the same, and the bytes may still make the file UTF-8.
    Result StreamData(size_t pos, const DataRule* rule) {
        const size_t headerBytes = pos;
        size_t done = 0;  // bytes converted
        bool reserved = false;
        for (;;) {
            char* b = buf_.data();
            const size_t n = buf_.size();
            size_t end = eof_ ? n : AfterLastWholeBreak(b, pos, n);
            // Runs end after a line break, so no character straddles two.
            if (utf8Open_) utf8Open_ = IsValidUtf8(std::string_view(b + pos, end - pos));
            // The last line may lack its break: the padding lends one.
            const bool lent = rule && eof_ && end > pos && !IsLineBreak(b[end - 1]);
            if (lent) b[end++] = '\n';
            if (rule && end > pos) {
                if (!reserved) {
                    // A sink takes a piece at a time: room for one.
                    const size_t data = sink_ ? end - pos : size_ - std::min(size_, headerBytes);
                    out_.reserve(ReserveFor(b + pos, end - pos, data));
                    reserved = true;
                }
                ConvertDataBlock(b + pos, b + end, *rule, out_);
                done += end - pos;
                if (!sink_) PrefaultAhead(done, headerBytes);
            }
            if (lent) b[n] = 0;
            if (!Hand()) return Result::Stopped;
            if (eof_) return Result::Done;
            if (!MoveTailAndFill(end)) return Result::Failed;
            pos = 0;
        }
    }

    // Bytes converted at a time on each core: a few reads' worth, so that
    // handing them over costs little next to converting them.
    size_t Piece() const { return 4 * chunk_; }

    struct PieceSamples {
        WaveColumns samples;
        bool failed = false;
    };

    // Piece k of the data from file offset `from` on: the lines that start
    // in [from + k x piece, from + (k + 1) x piece), the last piece to the
    // end of the file. Each core reads its own pieces; both sides of a
    // boundary find the same line start there, so every line is converted
    // once. Columns come from `spare` and go back there once handed out.
    PieceSamples ConvertPiece(size_t from, size_t k, bool last, const DataRule& rule,
                              ByteBuffer& text, std::vector<WaveColumns>& spare,
                              std::mutex& spareMu) const {
        PieceSamples r;
        try {
            {
                std::lock_guard lock(spareMu);
                if (!spare.empty()) {
                    r.samples = std::move(spare.back());
                    spare.pop_back();
                }
            }
            const size_t begin = from + k * Piece();
            // The byte before the piece tells whether a line starts at it.
            const size_t at = k == 0 ? begin : begin - 1;
            text.clear();
            bool eof = false;
            const auto readTo = [&](size_t want) {
                while (text.size() < want && !eof) {
                    if (text.capacity() < want) text.reserve(want);
                    const ssize_t got = ReadMoreAt(fd_, text, at + text.size());
                    if (got < 0) return false;
                    eof = got == 0;
                }
                return true;
            };
            const size_t step = chunk_;
            if (!readTo(last ? Piece() + step : Piece() + (k ? 1 : 0))) {
                r.failed = true;
                return r;
            }
            // Where the piece's lines start and where the next piece's do.
            const auto startFrom = [&](size_t x, std::optional<size_t>& found) {
                for (;;) {
                    found = LineStartFrom(text.data(), text.size(), x, eof);
                    if (found) return true;
                    if (!readTo(text.size() + step)) return false;
                }
            };
            std::optional<size_t> start = size_t{0}, end;
            bool ok = k == 0 || startFrom(1, start);
            if (last) {
                while (ok && !eof) ok = readTo(text.capacity() + step);
                end = text.size();
            } else if (ok) {
                ok = startFrom(Piece() + (k ? 1 : 0), end);
            }
            if (!ok) {
                r.failed = true;
                return r;
            }
            char* b = text.data();
            size_t e = *end;
            // The last line may lack its break: the padding lends one.
            if (last && e > *start && !IsLineBreak(b[e - 1])) b[e++] = '\n';
            r.samples.clear();
            if (e > *start) {
                if (r.samples.t.capacity() == 0)
                    r.samples.reserve(ReserveFor(b + *start, e - *start, e - *start));
                ConvertDataBlock(b + *start, b + e, rule, r.samples);
            }
        } catch (const std::exception&) {
            r.failed = true;  // out of memory
        }
        return r;
    }

    Result StreamInPieces(size_t from, const DataRule& rule) {
        const size_t count = (size_ - from + Piece() - 1) / Piece();
        std::vector<WaveColumns> spare;
        std::mutex spareMu;
        struct Text {
            ByteBuffer bytes;
        };
        Result result = Result::Done;
        size_t taken = 0;  // pieces
        const auto work = [&](size_t k, Text& t) {
            return ConvertPiece(from, k, k + 1 == count, rule, t.bytes, spare, spareMu);
        };
        const auto take = [&](PieceSamples& p) {
            if (p.failed) {
                result = Result::Failed;
                return false;
            }
            if (sink_) {
                fed_ = true;
                if (!(*sink_)(p.samples)) {
                    result = Result::Stopped;
                    return false;
                }
            } else {
                Append(p.samples, from, ++taken);
            }
            std::lock_guard lock(spareMu);
            spare.push_back(std::move(p.samples));
            return true;
        };
        // Two pieces ahead per core at most: memory stays that of a few.
        ForEachInOrder<PieceSamples, Text>(
            count, work, take, [] {}, std::chrono::hours(1), 2);
        eof_ = true;
        return result;
    }

    // A converted piece onto the end of the columns, which are sized for the
    // whole file from the first lines and made resident ahead.
    void Append(const WaveColumns& piece, size_t from, size_t pieces) {
        if (pieces == 1) {
            // As many lines a piece as the first holds, and 10 % more.
            const double per = static_cast<double>(piece.size()) / static_cast<double>(Piece());
            out_.reserve(static_cast<size_t>(per * static_cast<double>(size_ - from) * 1.1) + 16);
        }
        const auto add = [](std::vector<double>& to, const std::vector<double>& more) {
            to.insert(to.end(), more.begin(), more.end());
        };
        add(out_.t, piece.t);
        add(out_.y1, piece.y1);
        add(out_.y2, piece.y2);
        add(out_.y3, piece.y3);
        PrefaultAhead(std::min(size_ - from, pieces * Piece()), from);
    }

    // The unfinished line from `end` on moves to the front; the next read
    // goes after it.
    bool MoveTailAndFill(size_t end) {
        const size_t keep = buf_.size() - end;
        std::memmove(buf_.data(), buf_.data() + end, keep);
        buf_.resize(keep);
        return Fill();
    }

    // UTF-16 files, and the odd case above: read whole, decode, convert.
    Result WholeFile() {
        out_.clear();
        buf_.clear();
        eof_ = false;
        if (::lseek(fd_, 0, SEEK_SET) != 0) return Result::Failed;
        if (!ReadToEnd(fd_, buf_, size_)) return Result::Failed;
        if (DetectEncoding(buf_.view()) != TextEncoding::Cp932)
            buf_.assign(DecodeToCp932(buf_.view()));
        const size_t n = buf_.size();
        if (n == 0) return Result::Failed;  // no line at all
        char* b = buf_.data();
        const size_t brk = FindLineBreak(b, 0, n);
        const std::optional<DataRule> rule = rule_(std::string_view(b, brk));
        if (!rule) return Result::Done;
        const size_t pos = AfterBreak(b, brk, n);
        size_t end = n;
        const bool lent = end > pos && !IsLineBreak(b[end - 1]);
        if (lent) b[end++] = '\n';
        if (end > pos) {
            out_.reserve(EstimateLines(b + pos, b + end));
            ConvertDataBlock(b + pos, b + end, *rule, out_);
        }
        if (lent) b[n] = 0;
        return Hand() ? Result::Done : Result::Stopped;
    }

    const HeaderRule& rule_;
    WaveColumns& out_;
    ByteBuffer& buf_;
    size_t chunk_;
    bool headerOnly_;
    const SampleSink* sink_;
    bool fed_ = false;  // the sink has had samples
    int fd_ = -1;
    size_t size_ = 0;
    bool eof_ = false;
    bool utf8Open_ = false;  // all bytes so far are valid UTF-8, the header non-ASCII
    size_t prefaulted_ = 0;  // samples of the columns made resident ahead
    bool advised_ = false;   // large pages asked for
    std::string header_;
};

bool ReadWaveSamples(const std::string& path, const HeaderRule& rule, WaveColumns& out,
                     LineList& scratch, size_t chunk) {
    try {
        return WaveStream(rule, out, scratch, std::max<size_t>(chunk, 16)).Read(path);
    } catch (const std::exception&) {  // out of memory on a giant file
        out.clear();
        scratch.clear();
        return false;
    }
}

StreamEnd StreamWaveSamples(const std::string& path, const HeaderRule& rule, const SampleSink& sink,
                            LineList& scratch, size_t chunk) {
    try {
        WaveColumns piece;
        return WaveStream(rule, piece, scratch, std::max<size_t>(chunk, 16), false, &sink)
            .ReadAll(path);
    } catch (const std::exception&) {
        scratch.clear();
        return StreamEnd::Unreadable;
    }
}

bool ReadWaveHeader(const std::string& path, std::string& header) {
    try {
        const HeaderRule rule = [&header](std::string_view h) -> std::optional<DataRule> {
            header.assign(h);
            return std::nullopt;
        };
        WaveColumns none;
        LineList scratch;
        // Enough for a byte-order mark and, nearly always, the whole header.
        constexpr size_t kHeaderChunk = 4096;
        return WaveStream(rule, none, scratch, kHeaderChunk, true).Read(path);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace vx
