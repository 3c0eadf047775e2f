#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace horolan::fuzz {

// A broken property is a crash, so that libFuzzer keeps the input.
inline void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

// Takes bytes off the front of the input for the choices of one run.
class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte()
    {
        if (size_ == 0)
            return 0;
        --size_;
        return *data_++;
    }
    std::uint32_t number(int bytes)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | byte();
        return value;
    }
    QByteArray rest() const { return QByteArray(reinterpret_cast<const char *>(data_), qsizetype(size_)); }

private:
    const std::uint8_t *data_;
    std::size_t size_;
};

} // namespace horolan::fuzz
