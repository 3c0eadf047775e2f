#pragma once

#include "timekeeping/RegionalFormat.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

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

// The regional format of a run, from one byte: six date formats, either decimal separator.
inline RegionalFormat regionalFormatOf(std::uint8_t choice)
{
    static const char *const patterns[] = {"dd.MM.yyyy", "M/d/yyyy", "yyyy-MM-dd", "d.M.yy", "yy/MM/dd", "dd-MM-yy"};
    return RegionalFormat::fromPattern(QLatin1String(patterns[choice % std::size(patterns)]),
                                       choice & 0x40 ? u',' : u'.');
}

} // namespace horolan::fuzz
