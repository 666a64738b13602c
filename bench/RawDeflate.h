#pragma once

#include <zlib.h>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// zlib level 9 used directly, the baseline the benchmarks hold the compression stream against: the input
// is fed in any pieces, the output goes to Sink in pieces of up to 128 KiB.
class cRawDeflate
{
public:
    using cSink = std::function<void(const Bytef* data, std::size_t size)>;

    explicit cRawDeflate(cSink sink) : Sink(std::move(sink)), Chunk(131072)
    {
        deflateInit(&Z, 9);
        EmptyChunk();
    }
    ~cRawDeflate() { deflateEnd(&Z); }
    cRawDeflate(const cRawDeflate&) = delete;
    cRawDeflate& operator=(const cRawDeflate&) = delete;

    void Write(Bytef* data, std::size_t size)
    {
        Z.next_in = data;
        Z.avail_in = static_cast<uInt>(size);
        while (Z.avail_in > 0) {
            deflate(&Z, Z_NO_FLUSH);
            if (Z.avail_out == 0)
                Drain();
        }
    }

    void Finish()
    {
        while (deflate(&Z, Z_FINISH) != Z_STREAM_END)
            Drain();
        Drain();
    }

private:
    void Drain()
    {
        Sink(Chunk.data(), Chunk.size() - Z.avail_out);
        EmptyChunk();
    }
    void EmptyChunk()
    {
        Z.next_out = Chunk.data();
        Z.avail_out = static_cast<uInt>(Chunk.size());
    }

    cSink Sink;
    std::vector<Bytef> Chunk;
    z_stream Z{};
};
