// art.cpp - the picture framework of the data generator: opaque pictures, sprite sheets with
// trimmed shape records, font selection, screen-file writing at depth 16 and 15, and PNG contact
// sheets for looking at the results.
//
// Sheets are packed row by row (frames sorted by height, ties in shape order) below a one-pixel
// key border, so the top-left pixel is always the key colour. Everything is deterministic: no
// clocks, no randomness, one thread.
// Depends on: fail.h, image/pixelwords.h (the engine's 15- and 16-bit words), gfx/screenfile.h
// (the screen file's keys and chunk names, the depth folders), cairo (image surfaces, text, the
// FreeType font backend to check the font family, PNG writer), the C++ standard library.
#include "datagen/kit/art.h"

#include "datagen/kit/fail.h"

#include "gfx/screenfile.h"
#include "image/pixelwords.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A pixel whose alpha is below this counts as fully transparent: fainter edge pixels would only
// show as a faint box of the blend colour on a backdrop that is not exactly that colour.
const int ALPHA_CUT = 10;

std::string previewDir;

// The engine's 16- and 15-bit words of a 0xRRGGBB colour.
uint16_t To16(uint32_t rgb) {
    return static_cast<uint16_t>(RgbToWord16({(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF}));
}

uint16_t To15(uint32_t rgb) {
    return static_cast<uint16_t>(RgbToWord15({(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF}));
}

bool Collides(uint32_t rgb, uint32_t key) {
    return To16(rgb) == To16(key) || To15(rgb) == To15(key);
}

// Moves a drawn colour one 5-bit step of green away from the key so that it stays visible.
uint32_t Nudge(uint32_t rgb, uint32_t key) {
    for (int step = 8; step < 256; step += 8) {
        uint32_t g = (rgb >> 8) & 0xFF;
        uint32_t down = g >= static_cast<uint32_t>(step) ? g - step : g + step;
        uint32_t c = (rgb & 0xFF00FF) | (down << 8);
        if (!Collides(c, key)) return c;
        uint32_t b = rgb & 0xFF;
        c = (rgb & 0xFFFF00) | (b >= static_cast<uint32_t>(step) ? b - step : b + step);
        if (!Collides(c, key)) return c;
    }
    return rgb ^ 0x808080;
}

void PutLE32(std::vector<uint8_t>& out, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Copies an RGB24/ARGB32 cairo surface into 0xAARRGGBB words (premultiplied, as cairo keeps them).
std::vector<uint32_t> ReadSurface(cairo_surface_t* surface, int w, int h) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; y++)
        std::memcpy(&px[static_cast<size_t>(y) * w], data + static_cast<size_t>(y) * stride, 4 * w);
    return px;
}

cairo_surface_t* SurfaceFromRgb(const Picture& pic) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pic.width, pic.height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < pic.height; y++)
        std::memcpy(data + static_cast<size_t>(y) * stride,
                    &pic.rgb[static_cast<size_t>(y) * pic.width], 4 * pic.width);
    cairo_surface_mark_dirty(s);
    return s;
}

void SetSource(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

// The sheet's pixels with its key colour shown as the colour the sheet was blended over, so
// halos would be visible.
cairo_surface_t* UnkeyedSurface(const Picture& pic) {
    const uint32_t key = pic.rgb.empty() ? 0 : pic.rgb[0];
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pic.width, pic.height);
    cairo_surface_flush(img);
    unsigned char* data = cairo_image_surface_get_data(img);
    int stride = cairo_image_surface_get_stride(img);
    for (int y = 0; y < pic.height; y++)
        for (int x = 0; x < pic.width; x++) {
            uint32_t c = pic.rgb[static_cast<size_t>(y) * pic.width + x];
            if (c == key) c = pic.previewBack;
            std::memcpy(data + static_cast<size_t>(y) * stride + 4 * x, &c, 4);
        }
    cairo_surface_mark_dirty(img);
    return img;
}

// The contact sheet's grid: cells big enough for the largest frame and its number, as many in
// a row as fit CONTACT_WIDTH.
struct ContactGrid {
    int cellW = 8, cellH = 8, columns = 1, rows = 1;
};
const int CONTACT_PAD = 6, CONTACT_LABEL = 12, CONTACT_WIDTH = 1280;

ContactGrid PlanContactGrid(const Picture& pic) {
    ContactGrid g;
    for (const ShapeRecord& r : pic.shapes) {
        g.cellW = std::max(g.cellW, static_cast<int>(r.frameWidth));
        g.cellH = std::max(g.cellH, static_cast<int>(r.frameHeight));
    }
    g.cellW = std::max(g.cellW + 2 * CONTACT_PAD, 28);
    g.cellH += 2 * CONTACT_PAD + CONTACT_LABEL;
    const int count = static_cast<int>(pic.shapes.size());
    g.columns = std::max(1, std::min(count, CONTACT_WIDTH / g.cellW));
    g.rows = (count + g.columns - 1) / g.columns;
    return g;
}

// Shape n in its cell at (cx, cy): its number, its frame in the blend colour (outlined), and its
// pixels at their offset.
void DrawContactCell(cairo_t* cr, cairo_surface_t* img, const Picture& pic, size_t n, double cx,
                     double cy) {
    const ShapeRecord& r = pic.shapes[n];
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, cx, cy + 9);
    char text[24];
    std::snprintf(text, sizeof text, "%zu", n);
    cairo_show_text(cr, text);
    double fy = cy + CONTACT_LABEL;
    SetSource(cr, pic.previewBack);
    cairo_rectangle(cr, cx, fy, r.frameWidth, r.frameHeight);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_rectangle(cr, cx + r.offsetX, fy + r.offsetY, r.width, r.height);
    cairo_clip(cr);
    cairo_set_source_surface(cr, img, cx + r.offsetX - r.x, fy + r.offsetY - r.y);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.0, 0.9, 0.9);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, cx - 0.5, fy - 0.5, r.frameWidth + 1, r.frameHeight + 1);
    cairo_stroke(cr);
}

// The contact sheet of a sheet: every shape in its frame (outlined), numbered, on a grid; a
// picture without shapes as it is.
void WriteContactSheet(const std::string& path, const Picture& pic) {
    if (pic.shapes.empty()) {
        cairo_surface_t* s = SurfaceFromRgb(pic);
        cairo_surface_write_to_png(s, path.c_str());
        cairo_surface_destroy(s);
        return;
    }
    const ContactGrid g = PlanContactGrid(pic);
    cairo_surface_t* out =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, g.columns * g.cellW, g.rows * g.cellH);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.28);
    cairo_paint(cr);
    cairo_surface_t* img = UnkeyedSurface(pic);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    for (size_t n = 0; n < pic.shapes.size(); n++)
        DrawContactCell(cr, img, pic, n, static_cast<double>(n % g.columns) * g.cellW + CONTACT_PAD,
                        static_cast<double>(n / g.columns) * g.cellH + CONTACT_PAD);
    cairo_destroy(cr);
    cairo_surface_write_to_png(out, path.c_str());
    cairo_surface_destroy(img);
    cairo_surface_destroy(out);
}

} // namespace

Picture DrawPicture(int width, int height, const DrawFn& draw) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_save(cr);
    draw(cr);
    cairo_restore(cr);
    cairo_destroy(cr);
    Picture pic;
    pic.width = width;
    pic.height = height;
    pic.rgb = ReadSurface(s, width, height);
    for (uint32_t& c : pic.rgb)
        c &= 0xFFFFFF;
    cairo_surface_destroy(s);
    return pic;
}

namespace {

// One frame waiting to be placed: its trimmed pixels (0xRRGGBB, or the key for transparent).
struct Frame {
    int fw = 0, fh = 0;
    int ox = 0, oy = 0, w = 0, h = 0; // the trimmed rectangle inside the frame
    std::vector<uint32_t> px;         // w * h pixels
    bool empty = false;               // nothing painted: points at the key pixel at (0, 0)
};

// What draw paints on a transparent cell of w x h whose origin is moved overLeft to the right:
// its premultiplied 0xAARRGGBB pixels.
std::vector<uint32_t> PaintCell(int w, int h, int overLeft, const DrawFn& draw) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_translate(cr, overLeft, 0);
    draw(cr);
    cairo_destroy(cr);
    std::vector<uint32_t> argb = ReadSurface(s, w, h);
    cairo_surface_destroy(s);
    return argb;
}

// The smallest rectangle (x0, y0) to (x1, y1) that holds every pixel of a w x h cell whose
// alpha reaches ALPHA_CUT; x1 is -1 when there is none.
struct Ink {
    int x0, y0, x1, y1;
};

Ink InkOf(const std::vector<uint32_t>& argb, int w, int h) {
    Ink ink = {w, h, -1, -1};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (static_cast<int>(argb[static_cast<size_t>(y) * w + x] >> 24) >= ALPHA_CUT) {
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x);
                ink.y1 = std::max(ink.y1, y);
            }
    return ink;
}

// A premultiplied pixel over the colour under it: the key when it is (almost) transparent, else
// the blend, moved off the key's colour when it would look like it.
uint32_t OverColour(uint32_t p, uint32_t under, uint32_t key) {
    const uint32_t a = p >> 24;
    if (static_cast<int>(a) < ALPHA_CUT) return key;
    const uint32_t br = (under >> 16) & 0xFF, bg = (under >> 8) & 0xFF, bb = under & 0xFF;
    uint32_t r = ((p >> 16) & 0xFF) + (br * (255 - a) + 127) / 255;
    uint32_t g = ((p >> 8) & 0xFF) + (bg * (255 - a) + 127) / 255;
    uint32_t b = (p & 0xFF) + (bb * (255 - a) + 127) / 255;
    uint32_t out = (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
    return Collides(out, key) ? Nudge(out, key) : out;
}

} // namespace

struct SheetBuilder::Impl {
    const char* name;
    uint32_t key, blend;
    std::vector<Frame> frames;
    // The picture to blend over instead of the flat colour (empty: use blend), and where the
    // frame's top-left lies in it.
    Picture under;
    int underX = 0, underY = 0;

    uint32_t BlendAt(int fx, int fy) const {
        if (under.rgb.empty()) return blend;
        int x = std::clamp(underX + fx, 0, under.width - 1);
        int y = std::clamp(underY + fy, 0, under.height - 1);
        return under.rgb[static_cast<size_t>(y) * under.width + x];
    }

    // Adds the frame as the next shape; its number.
    int Push(Frame f) {
        frames.push_back(std::move(f));
        return static_cast<int>(frames.size()) - 1;
    }
};

SheetBuilder::SheetBuilder(const char* name, uint32_t key, uint32_t blend)
    : impl(std::make_unique<Impl>()) {
    impl->name = name;
    impl->key = key & 0xFFFFFF;
    impl->blend = blend & 0xFFFFFF;
}

SheetBuilder::~SheetBuilder() = default;

int SheetBuilder::Add(int fw, int fh, const DrawFn& draw, int overLeft, int overRight) {
    Frame f;
    f.fw = fw;
    f.fh = fh;
    f.empty = true;
    if (fw <= 0 || fh <= 0) return impl->Push(std::move(f));
    // The cell holds the frame and the margins its ink may reach into on either side.
    overLeft = std::max(overLeft, 0);
    overRight = std::max(overRight, 0);
    const int cellW = overLeft + fw + overRight;
    const std::vector<uint32_t> argb = PaintCell(cellW, fh, overLeft, draw);
    const Ink ink = InkOf(argb, cellW, fh);
    if (ink.x1 < 0) return impl->Push(std::move(f));
    f.empty = false;
    f.ox = ink.x0 - overLeft;
    f.oy = ink.y0;
    f.w = ink.x1 - ink.x0 + 1;
    f.h = ink.y1 - ink.y0 + 1;
    f.px.resize(static_cast<size_t>(f.w) * f.h);
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++)
            f.px[static_cast<size_t>(y) * f.w + x] =
                OverColour(argb[static_cast<size_t>(y + ink.y0) * cellW + x + ink.x0],
                           impl->BlendAt(x + f.ox, y + ink.y0), impl->key);
    return impl->Push(std::move(f));
}

int SheetBuilder::AddOpaque(const Picture& pic, int x, int y, int w, int h) {
    Frame f;
    f.fw = w;
    f.fh = h;
    f.w = w;
    f.h = h;
    f.px.resize(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            int sx = std::clamp(x + i, 0, pic.width - 1), sy = std::clamp(y + j, 0, pic.height - 1);
            uint32_t c = pic.rgb[static_cast<size_t>(sy) * pic.width + sx] & 0xFFFFFF;
            if (Collides(c, impl->key)) c = Nudge(c, impl->key);
            f.px[static_cast<size_t>(j) * w + i] = c;
        }
    return impl->Push(std::move(f));
}

int SheetBuilder::AddBlank() {
    Frame f;
    f.fw = 1;
    f.fh = 1;
    f.empty = true;
    return impl->Push(std::move(f));
}

void SheetBuilder::Expect(int number) {
    if (Count() != number)
        Fail("%s: shape %d is made where shape %d belongs", impl->name, Count(), number);
}

void SheetBuilder::PadTo(int number) {
    while (Count() < number)
        AddBlank();
    Expect(number);
}

void SheetBuilder::SetBlend(uint32_t blend) {
    impl->blend = blend & 0xFFFFFF;
    impl->under = Picture();
}

void SheetBuilder::SetBlendPicture(const Picture& picture, int x, int y) {
    impl->under = picture;
    impl->under.shapes.clear();
    impl->underX = x;
    impl->underY = y;
    if (!picture.rgb.empty())
        impl->blend = picture.rgb[static_cast<size_t>(picture.height) / 2 * picture.width];
}

int SheetBuilder::Count() const {
    return static_cast<int>(impl->frames.size());
}

namespace {

// Where the frames lie on the sheet: shelf packing, tallest first (stable, so equal heights
// keep shape order), each frame one pixel from its neighbours and the top-left pixel free.
struct Packing {
    int width = 16, height = 2;
    std::vector<int> x, y; // per frame; empty frames stay at (0, 0)
};

Packing PackShelves(const std::vector<Frame>& frames) {
    std::vector<int> order;
    long area = 0;
    int widest = 1;
    for (int i = 0; i < static_cast<int>(frames.size()); i++) {
        if (frames[i].empty) continue;
        order.push_back(i);
        area += static_cast<long>(frames[i].w + 1) * (frames[i].h + 1);
        widest = std::max(widest, frames[i].w);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return frames[a].h > frames[b].h; });
    Packing p;
    p.width = std::max(widest + 2,
                       static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)) * 1.1)) + 2);
    p.width = std::max(p.width, 16);
    p.x.assign(frames.size(), 0);
    p.y.assign(frames.size(), 0);
    int x = 1, y = 1, shelf = 0;
    for (int i : order) {
        if (x + frames[i].w + 1 > p.width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        p.x[i] = x;
        p.y[i] = y;
        x += frames[i].w + 1;
        shelf = std::max(shelf, frames[i].h);
    }
    p.height = std::max(y + shelf + 1, 2);
    return p;
}

// The frame's shape record at (x, y) of the sheet.
ShapeRecord RecordOf(const Frame& f, int x, int y) {
    ShapeRecord r{};
    r.frameWidth = f.fw;
    r.frameHeight = f.fh;
    if (f.empty) {
        // The key pixel at (0, 0): drawn keyed it shows nothing. A zero-advance font blank
        // keeps an empty rectangle.
        r.width = f.fw > 0 ? 1 : 0;
        r.height = f.fw > 0 ? 1 : 0;
        return r;
    }
    r.x = x;
    r.y = y;
    r.width = f.w;
    r.height = f.h;
    r.offsetX = f.ox;
    r.offsetY = f.oy;
    return r;
}

} // namespace

Picture SheetBuilder::Finish() {
    std::vector<Frame>& frames = impl->frames;
    const Packing packing = PackShelves(frames);
    Picture pic;
    pic.width = packing.width;
    pic.height = packing.height;
    pic.rgb.assign(static_cast<size_t>(pic.width) * pic.height, impl->key);
    pic.previewBack = impl->blend;
    for (size_t i = 0; i < frames.size(); i++) {
        const Frame& f = frames[i];
        const ShapeRecord r = RecordOf(f, packing.x[i], packing.y[i]);
        if (!f.empty)
            for (int j = 0; j < f.h; j++)
                std::memcpy(&pic.rgb[static_cast<size_t>(r.y + j) * pic.width + r.x],
                            &f.px[static_cast<size_t>(j) * f.w], 4 * f.w);
        pic.shapes.push_back(r);
    }
    frames.clear();
    return pic;
}

void UseFont(cairo_t* cr, const char* family, bool bold, double size) {
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);

    // Make sure fontconfig found the family itself and not a stand-in.
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
    bool found = false;
    if (cairo_scaled_font_get_type(scaled) == CAIRO_FONT_TYPE_FT) {
        FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
        if (face && face->family_name && std::strcmp(face->family_name, family) == 0) found = true;
        cairo_ft_scaled_font_unlock_face(scaled);
    }
    if (!found)
        Fail("the font \"%s\" is not installed (run scripts/deps: fonts-sil-andika, "
             "fonts-quicksand)",
             family);
}

void WriteScreenFile(const std::string& path, const Picture& picture, int depth) {
    const bool sheet = !picture.shapes.empty();
    const uint32_t key = picture.rgb.empty() ? 0 : picture.rgb[0];
    std::vector<uint8_t> out;
    char line[64];
    std::string header = std::string(SCREEN_FILE_MARK) + "\n" + SCREEN_WIDTH_KEY +
                         std::to_string(picture.width) + "\n" + SCREEN_HEIGHT_KEY +
                         std::to_string(picture.height) + "\n" + SCREEN_DEPTH_KEY +
                         std::to_string(depth) + "\n" + SCREEN_SHAPES_KEY +
                         std::to_string(picture.shapes.size()) + "\n";
    std::snprintf(line, sizeof line, "chunk=%s size=%zu", SCREEN_HEADER_CHUNK, header.size() + 1);
    PutText(out, line);
    PutText(out, header);

    std::snprintf(line, sizeof line, "chunk=%s size=%zu", SCREEN_BUFFER_CHUNK,
                  picture.rgb.size() * 2);
    PutText(out, line);
    const uint16_t key16 = depth == 15 ? To15(key) : To16(key);
    for (size_t i = 0; i < picture.rgb.size(); i++) {
        uint32_t c = picture.rgb[i];
        uint16_t v = depth == 15 ? To15(c) : To16(c);
        if (sheet && i > 0 && c != key && v == key16) {
            c = Nudge(c, key);
            v = depth == 15 ? To15(c) : To16(c);
        }
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    if (sheet) {
        std::snprintf(line, sizeof line, "chunk=%s size=%zu", SCREEN_SHAPES_CHUNK,
                      picture.shapes.size() * sizeof(ShapeRecord));
        PutText(out, line);
        for (const ShapeRecord& r : picture.shapes) {
            PutLE32(out, r.x);
            PutLE32(out, r.y);
            PutLE32(out, r.width);
            PutLE32(out, r.height);
            PutLE32(out, r.offsetX);
            PutLE32(out, r.offsetY);
            PutLE32(out, r.frameWidth);
            PutLE32(out, r.frameHeight);
        }
    }
    PutText(out, std::string("chunk=") + SCREEN_END_CHUNK);

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) Fail("cannot write %s", path.c_str());
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok) Fail("cannot write %s", path.c_str());
}

void SaveScreen(const std::string& modeDir, const std::string& name, const Picture& picture) {
    WriteScreenFile(modeDir + "/" + SCREEN_FOLDER_16 + "/" + name, picture, 16);
    WriteScreenFile(modeDir + "/" + SCREEN_FOLDER_15 + "/" + name, picture, 15);
    if (!previewDir.empty()) {
        std::string mode = modeDir;
        while (!mode.empty() && mode.back() == '/')
            mode.pop_back();
        size_t slash = mode.find_last_of('/');
        if (slash != std::string::npos) mode = mode.substr(slash + 1);
        WriteContactSheet(previewDir + "/" + mode + "-" + name + ".png", picture);
    }
}

void SetPreviewDir(const std::string& dir) {
    previewDir = dir;
}

void SavePreview(const std::string& name, const Picture& base,
                 const std::vector<Placement>& items) {
    if (previewDir.empty()) return;
    Picture out = base;
    out.shapes.clear();
    for (const Placement& p : items) {
        const Picture& sheet = *p.sheet;
        if (p.shape < 0 || p.shape >= static_cast<int>(sheet.shapes.size())) continue;
        const ShapeRecord& r = sheet.shapes[p.shape];
        const uint32_t key = sheet.rgb[0];
        for (int y = 0; y < r.height; y++)
            for (int x = 0; x < r.width; x++) {
                int dx = p.x + r.offsetX + x, dy = p.y + r.offsetY + y;
                if (dx < 0 || dy < 0 || dx >= out.width || dy >= out.height) continue;
                uint32_t c = sheet.rgb[static_cast<size_t>(r.y + y) * sheet.width + r.x + x];
                if (c != key) out.rgb[static_cast<size_t>(dy) * out.width + dx] = c;
            }
    }
    cairo_surface_t* s = SurfaceFromRgb(out);
    cairo_surface_write_to_png(s, (previewDir + "/" + name + ".png").c_str());
    cairo_surface_destroy(s);
}

void MakeDir(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) Fail("cannot make %s: %s", path.c_str(), error.message().c_str());
}
