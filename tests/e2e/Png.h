/*
 * Turns a PNG file into rows of RGBA bytes. Read walks the chunks and joins the IDAT bodies into
 * one zlib stream, which Inflate expands into filtered rows; Read then undoes the filters row by
 * row and widens RGB to RGBA. Inflate pulls its input through Bits, whose position the Huffman
 * decoders share, so the order of reads is the format itself. Input that is refused comes back as
 * false from Inflate and as an empty optional from Read.
 */
#pragma once
// Just enough PNG reading for the end-to-end tests to look at screenshots: 8-bit RGB or RGBA,
// non-interlaced, with a small inflate of our own (tests link no image library).
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace png {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4
    // Packs red into the top byte and alpha into the lowest, so opaque red is 0xFF0000FF. The
    // caller keeps x and y inside the picture.
    std::uint32_t Pixel(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return (std::uint32_t(rgba[i]) << 24) | (std::uint32_t(rgba[i + 1]) << 16) | (std::uint32_t(rgba[i + 2]) << 8) | rgba[i + 3];
    }
};

namespace detail {
struct Bits {
    const std::vector<std::uint8_t>& in;
    std::size_t pos = 0;
    int bit = 0;
    bool bad = false;
    // Takes bits from the low end of each byte, the first one becoming bit 0 of the result: from
    // 0x06, Get(1) gives 0 and then Get(2) gives 3. Past the end it returns 0 and sets bad, which
    // stays set.
    int Get(int n) {
        int v = 0;
        for (int k = 0; k < n; ++k) {
            if (pos >= in.size()) { bad = true; return 0; }
            v |= ((in[pos] >> bit) & 1) << k;
            if (++bit == 8) { bit = 0; ++pos; }
        }
        return v;
    }
};
struct Huffman {
    std::vector<int> counts = std::vector<int>(16, 0), symbols;
    void Build(const int* lengths, int n) {
        counts.assign(16, 0);
        symbols.clear();
        for (int i = 0; i < n; ++i) counts[static_cast<std::size_t>(lengths[i])]++;
        counts[0] = 0;
        // Symbols go in by code length, then by value. Decode relies on this order to turn a code
        // into an index.
        for (int len = 1; len < 16; ++len)
            for (int i = 0; i < n; ++i)
                if (lengths[i] == len) symbols.push_back(i);
    }
    // Grows the code bit by bit; first is the lowest code of the current length and index its
    // place in symbols. Lengths {2, 1, 2} give symbols {1, 0, 2}; bits 1, 0 miss at length 1, then
    // match code 2 at length 2, which is symbols[1], or 0.
    int Decode(Bits& b) const {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= b.Get(1);
            const int count = counts[static_cast<std::size_t>(len)];
            if (code - count < first) return symbols[static_cast<std::size_t>(index + (code - first))];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
            if (b.bad) return -1;
        }
        return -1;
    }
};
inline bool Inflate(const std::vector<std::uint8_t>& z, std::vector<std::uint8_t>& out) {
    static const int lbase[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int lext[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int dbase[] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int dext[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    if (z.size() < 2) return false;
    // Reading starts behind the two-byte zlib header.
    Bits b{z, 2};
    int last = 0;
    while (!last) {
        last = b.Get(1);
        const int type = b.Get(2);
        if (type == 0) {
            // A stored block starts on a byte boundary, so the rest of a begun byte is dropped.
            if (b.bit) { b.bit = 0; ++b.pos; }
            if (b.pos + 4 > z.size()) return false;
            // The length is little-endian; the two bytes after it hold its complement and are
            // skipped.
            const int len = z[b.pos] | (z[b.pos + 1] << 8);
            b.pos += 4;
            if (b.pos + static_cast<std::size_t>(len) > z.size()) return false;
            out.insert(out.end(), z.begin() + static_cast<std::ptrdiff_t>(b.pos), z.begin() + static_cast<std::ptrdiff_t>(b.pos) + len);
            b.pos += static_cast<std::size_t>(len);
            continue;
        }
        if (type == 3) return false;
        Huffman lit, dist;
        // Room for the largest dynamic header: 288 literal and length codes plus 32 distance
        // codes.
        int lengths[320];
        if (type == 1) {
            for (int i = 0; i < 288; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
            lit.Build(lengths, 288);
            for (int i = 0; i < 30; ++i) lengths[i] = 5;
            dist.Build(lengths, 30);
        } else {
            const int nlen = b.Get(5) + 257, ndist = b.Get(5) + 1, ncode = b.Get(4) + 4;
            static const int order[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
            int cl[19] = {0};
            for (int i = 0; i < ncode; ++i) cl[order[i]] = b.Get(3);
            Huffman clh;
            clh.Build(cl, 19);
            int n = 0;
            // Both tables' lengths form one sequence, so a repeat may run from the first table
            // into the second.
            while (n < nlen + ndist) {
                const int sym = clh.Decode(b);
                if (sym < 0) return false;
                if (sym < 16) { lengths[n++] = sym; continue; }
                int rep = 0, val = 0;
                // 16 repeats the previous length 3 to 6 times, so it cannot come first; 17 and 18
                // write runs of zeros.
                if (sym == 16) { if (n == 0) return false; val = lengths[n - 1]; rep = 3 + b.Get(2); }
                else if (sym == 17) rep = 3 + b.Get(3);
                else rep = 11 + b.Get(7);
                if (n + rep > nlen + ndist) return false;
                while (rep--) lengths[n++] = val;
            }
            lit.Build(lengths, nlen);
            dist.Build(lengths + nlen, ndist);
        }
        for (;;) {
            int sym = lit.Decode(b);
            // Decode can still return a symbol from the zeros read past the end, hence the
            // separate look at bad.
            if (sym < 0 || b.bad) return false;
            if (sym < 256) { out.push_back(static_cast<std::uint8_t>(sym)); continue; }
            if (sym == 256) break;
            sym -= 257;
            if (sym >= 29) return false;
            // Symbol 265 is index 8 here: base 11 plus one extra bit, so a length of 11 or 12.
            const int len = lbase[sym] + b.Get(lext[sym]);
            const int ds = dist.Decode(b);
            if (ds < 0 || ds >= 30) return false;
            const std::size_t d = static_cast<std::size_t>(dbase[ds] + b.Get(dext[ds]));
            if (d > out.size()) return false;
            // Copies byte by byte because the source may overlap what is being written: distance 1
            // and length 5 repeat the last byte five times.
            for (int k = 0; k < len; ++k) out.push_back(out[out.size() - d]);
        }
        if (b.bad) return false;
    }
    return true;
}
inline std::uint32_t Be32(const std::uint8_t* p) { return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3]; }
// Picks the neighbour nearest to a + b - c, ties going to a, then b. For 10, 20, 12 the estimate
// is 18, so b wins.
inline int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}
}  // namespace detail

inline std::optional<Image> Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 33 bytes are the 8-byte signature and a whole IHDR chunk. A file that cannot be opened reads
    // as empty and ends here too.
    if (d.size() < 33 || d[1] != 'P' || d[2] != 'N' || d[3] != 'G') return std::nullopt;
    Image img;
    int colorType = 0;
    std::vector<std::uint8_t> z;
    for (std::size_t p = 8; p + 8 <= d.size();) {
        const std::uint32_t len = detail::Be32(&d[p]);
        const std::string type(reinterpret_cast<const char*>(&d[p + 4]), 4);
        if (p + 12 + len > d.size()) return std::nullopt;
        const std::uint8_t* body = &d[p + 8];
        if (type == "IHDR") {
            img.width = static_cast<int>(detail::Be32(body));
            img.height = static_cast<int>(detail::Be32(body + 4));
            colorType = body[9];
            if (body[8] != 8 || (colorType != 2 && colorType != 6) || body[12] != 0) return std::nullopt;
        } else if (type == "IDAT") {
            // The stream may be cut between IDAT chunks at any byte, so it is joined before
            // inflating.
            z.insert(z.end(), body, body + len);
        }
        p += 12 + len;
    }
    std::vector<std::uint8_t> raw;
    if (img.width <= 0 || img.height <= 0 || !detail::Inflate(z, raw)) return std::nullopt;
    const int bpp = colorType == 6 ? 4 : 3;
    const std::size_t stride = static_cast<std::size_t>(img.width * bpp);
    // Each row has a filter byte in front: 10 RGB pixels take 31 bytes.
    if (raw.size() < (stride + 1) * static_cast<std::size_t>(img.height)) return std::nullopt;
    std::vector<std::uint8_t> prev(stride, 0), cur(stride);
    img.rgba.resize(static_cast<std::size_t>(img.width * img.height * 4));
    for (int y = 0; y < img.height; ++y) {
        const std::uint8_t* row = &raw[static_cast<std::size_t>(y) * (stride + 1)];
        const int filter = row[0];
        for (std::size_t i = 0; i < stride; ++i) {
            // a is the same channel one pixel to the left, b the byte above, c the one above a.
            // Outside the picture they count as 0, which is why prev starts zeroed.
            const int a = i >= static_cast<std::size_t>(bpp) ? cur[i - static_cast<std::size_t>(bpp)] : 0, b = prev[i];
            const int c = i >= static_cast<std::size_t>(bpp) ? prev[i - static_cast<std::size_t>(bpp)] : 0;
            int v = row[1 + i];
            if (filter == 1) v += a;
            else if (filter == 2) v += b;
            else if (filter == 3) v += (a + b) / 2;
            else if (filter == 4) v += detail::Paeth(a, b, c);
            // Filter sums wrap modulo 256: 250 + 10 is stored as 4.
            cur[i] = static_cast<std::uint8_t>(v);
        }
        for (int x = 0; x < img.width; ++x) {
            const std::size_t o = static_cast<std::size_t>((y * img.width + x) * 4), s = static_cast<std::size_t>(x * bpp);
            img.rgba[o] = cur[s];
            img.rgba[o + 1] = cur[s + 1];
            img.rgba[o + 2] = cur[s + 2];
            img.rgba[o + 3] = bpp == 4 ? cur[s + 3] : 255;
        }
        prev = cur;
    }
    return img;
}

}  // namespace png
