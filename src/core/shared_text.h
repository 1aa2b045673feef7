// A fixed-width text shared between threads: one writer replaces it while others read a copy.
#pragma once
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

template <size_t N>
class SharedText {
public:
    SharedText() { buf_[0] = 0; }
    SharedText(const SharedText&) = delete;
    SharedText& operator=(const SharedText&) = delete;

    // Stores text, cut to the field's width (N - 1 characters and the terminator).
    void set(std::string_view text) {
        std::lock_guard<std::mutex> lock(m_);
        size_t n = text.size() < N - 1 ? text.size() : N - 1;
        memcpy(buf_, text.data(), n);
        buf_[n] = 0;
    }
    std::string str() const {
        std::lock_guard<std::mutex> lock(m_);
        return std::string(buf_);
    }
    // Copies into a caller's buffer of any size, always terminated.
    void copyTo(char* out, size_t outSize) const {
        std::lock_guard<std::mutex> lock(m_);
        snprintf(out, outSize, "%s", buf_);
    }
    bool operator==(std::string_view other) const { return str() == other; }
    static constexpr size_t width = N;

private:
    mutable std::mutex m_;
    char buf_[N];
};
