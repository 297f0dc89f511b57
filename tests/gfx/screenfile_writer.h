// screenfile_writer.h - builds screen files byte by byte for the tests: chunk lines, bodies,
// the header text, 16-bit pixels and shape tables, whole files with parts left out or damaged.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/screenfile.h"
#include "gfx/shapes.h"

// One chunk: the line "chunk=NAME size=N", its NUL and the body.
inline std::string ChunkBytes(const std::string& name, const std::string& body) {
    std::string line = "chunk=" + name + " size=" + std::to_string(body.size());
    return line + std::string(1, '\0') + body;
}

inline std::string EndLine() {
    return std::string("chunk=") + SCREEN_END_CHUNK + std::string(1, '\0');
}

// Little-endian 16-bit pixels.
inline std::string PixelBytes16(const std::vector<uint16_t>& pixels) {
    std::string bytes;
    for (uint16_t v : pixels) {
        bytes += char(v & 0xFF);
        bytes += char(v >> 8);
    }
    return bytes;
}

inline std::string ShapeBytes(const std::vector<ShapeRecord>& shapes) {
    std::string bytes(shapes.size() * sizeof(ShapeRecord), '\0');
    if (!shapes.empty()) std::memcpy(bytes.data(), shapes.data(), bytes.size());
    return bytes;
}

// What goes into one file; the switches leave parts out or damage them.
struct ScreenFileSpec {
    int width = 4, height = 2, depth = 16;
    std::vector<uint16_t> pixels;    // 16-bit pixels (depth 15 or 16); zeros when empty
    std::string rawBuffer;           // used instead of pixels when not empty
    std::vector<ShapeRecord> shapes; // the "shapes" chunk, left out when empty
    std::string palette;             // the "palette" chunk, left out when empty
    bool marker = true;              // "ID=SCREEN" in the header
    bool shapesKey = true;           // "shapes=" in the header
    int shapesValue = -1;            // the number after "shapes=": the records' count when -1
    bool buffer = true;              // the "buffer" chunk
    int bufferCut = 0;               // bytes cut off the end of the buffer
    std::string extraBuffer;         // bytes added to the end of the buffer
    std::string extraChunks;         // whole chunks placed before the "buffer" chunk
};

inline std::string HeaderText(const ScreenFileSpec& s) {
    std::string text = s.marker ? std::string(SCREEN_FILE_MARK) + "\n" : "ID=PICTURE\n";
    text += SCREEN_WIDTH_KEY + std::to_string(s.width) + "\n";
    text += SCREEN_HEIGHT_KEY + std::to_string(s.height) + "\n";
    text += SCREEN_DEPTH_KEY + std::to_string(s.depth) + "\n";
    int shapes = s.shapesValue >= 0 ? s.shapesValue : int(s.shapes.size());
    if (s.shapesKey) text += SCREEN_SHAPES_KEY + std::to_string(shapes) + "\n";
    return text + std::string(1, '\0');
}

inline std::string ScreenFileBytes(const ScreenFileSpec& s) {
    std::string bytes = ChunkBytes(SCREEN_HEADER_CHUNK, HeaderText(s));
    bytes += s.extraChunks;
    if (!s.palette.empty()) bytes += ChunkBytes(SCREEN_PALETTE_CHUNK, s.palette);
    if (s.buffer) {
        std::string body = s.rawBuffer;
        if (body.empty()) {
            std::vector<uint16_t> pixels = s.pixels;
            if (pixels.empty()) pixels.assign(size_t(s.width) * size_t(s.height), 0);
            body = PixelBytes16(pixels);
        }
        body.resize(body.size() - size_t(s.bufferCut));
        body += s.extraBuffer;
        bytes += ChunkBytes(SCREEN_BUFFER_CHUNK, body);
    }
    if (!s.shapes.empty()) bytes += ChunkBytes(SCREEN_SHAPES_CHUNK, ShapeBytes(s.shapes));
    return bytes + EndLine();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
