#pragma once
// Output collected in memory and written in large pieces: a million samples
// or ten thousand records must not cost as many stream calls.
#include <cstddef>
#include <ostream>
#include <string>

namespace vx {

class OutputChunks {
  public:
    static constexpr size_t kChunk = size_t{1} << 16;

    explicit OutputChunks(std::ostream& out) : out_(out) { buf_.reserve(kChunk + 4096); }
    std::string& buf() { return buf_; }
    // Writes what is held once it fills a chunk. False when the stream has failed.
    bool MaybeFlush() { return buf_.size() < kChunk || Flush(); }
    bool Flush() {
        out_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
        buf_.clear();
        return static_cast<bool>(out_);
    }

  private:
    std::ostream& out_;
    std::string buf_;
};

}  // namespace vx
