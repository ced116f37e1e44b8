// make_icon: draws the game's application icon (a cluster of the game's cyan crystals on a snowy
// island under a blue sky) as PNG files at the given sizes, for the desktop's hicolor theme:
//     make_icon OUT_DIR NAME SIZE...   writes OUT_DIR/SIZExSIZE/apps/NAME.png
// Every size is drawn from the shapes themselves (supersampled), never scaled from another.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

struct Colour {
    float r, g, b;
};

struct Point {
    float x, y;  // icon space: 0..1, y down
};

// One convex polygon in one colour; painted in list order.
struct Shape {
    std::vector<Point> corners;
    Colour colour;
};

bool InsideConvex(const std::vector<Point>& poly, Point p) {
    bool anyPositive = false, anyNegative = false;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point a = poly[i], b = poly[(i + 1) % poly.size()];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        anyPositive = anyPositive || cross > 0;
        anyNegative = anyNegative || cross < 0;
    }
    return !(anyPositive && anyNegative);
}

bool InsideEllipse(Point c, float rx, float ry, Point p) {
    const float dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
    return dx * dx + dy * dy <= 1;
}

// The tile every icon sits on: a rounded square with a small margin, as desktop themes expect.
constexpr float kMargin = 0.04f;
constexpr float kCorner = 0.2f;

bool InsideTile(Point p) {
    const float lo = kMargin + kCorner, hi = 1 - kMargin - kCorner;
    const float dx = std::max({lo - p.x, 0.f, p.x - hi});
    const float dy = std::max({lo - p.y, 0.f, p.y - hi});
    return dx * dx + dy * dy <= kCorner * kCorner;
}

// A six-sided crystal seen from the front: three body faces, three tip faces, lit from the left,
// with a dark rim (`rim` wide) so it still reads at 16 pixels. `lean` in degrees, to the right.
void AddCrystal(std::vector<Shape>& shapes, Point base, float width, float height, float lean,
                float rim) {
    const float a = lean * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    auto at = [&](float x, float y) {
        return Point{base.x + x * c + y * s, base.y - (-x * s + y * c)};
    };
    const float w = width / 2, third = width / 6, tip = width * 0.85f;
    shapes.push_back({{at(-w - rim, -rim), at(w + rim, -rim), at(w + rim, height),
                       at(0, height + tip + rim * 1.6f), at(-w - rim, height)},
                      {0.04f, 0.22f, 0.42f}});
    shapes.push_back(
        {{at(-w, 0), at(-third, 0), at(-third, height), at(-w, height)}, {0.58f, 0.94f, 1.0f}});
    shapes.push_back({{at(-third, 0), at(third, 0), at(third, height), at(-third, height)},
                      {0.30f, 0.82f, 0.99f}});
    shapes.push_back(
        {{at(third, 0), at(w, 0), at(w, height), at(third, height)}, {0.13f, 0.56f, 0.86f}});
    shapes.push_back(
        {{at(-w, height), at(-third, height), at(0, height + tip)}, {0.82f, 0.99f, 1.0f}});
    shapes.push_back(
        {{at(-third, height), at(third, height), at(0, height + tip)}, {0.52f, 0.91f, 1.0f}});
    shapes.push_back(
        {{at(third, height), at(w, height), at(0, height + tip)}, {0.24f, 0.70f, 0.95f}});
}

// The rim stays about a pixel wide at small sizes.
std::vector<Shape> Crystals(int size) {
    const float rim = std::max(0.018f, 0.9f / static_cast<float>(size));
    std::vector<Shape> shapes;
    AddCrystal(shapes, {0.36f, 0.80f}, 0.15f, 0.22f, -24, rim);
    AddCrystal(shapes, {0.65f, 0.80f}, 0.14f, 0.17f, 27, rim);
    AddCrystal(shapes, {0.50f, 0.82f}, 0.22f, 0.40f, 0, rim);
    return shapes;
}

// The scene at one point: transparent outside the tile.
bool Shade(const std::vector<Shape>& crystals, Point p, Colour& out) {
    if (!InsideTile(p)) return false;
    // Sky, lighter toward the top, then the sea band.
    const float t = std::clamp((p.y - kMargin) / 0.5f, 0.f, 1.f);
    out = {0.66f - 0.16f * t, 0.86f - 0.10f * t, 0.99f - 0.03f * t};
    if (p.y > 0.52f) out = {0.16f, 0.49f, 0.82f};
    // The snowy island, shaded toward its right side.
    if (InsideEllipse({0.5f, 1.08f}, 0.78f, 0.46f, p)) {
        const float k = std::clamp((p.x - 0.2f) / 0.8f, 0.f, 1.f);
        out = {0.95f - 0.10f * k, 0.98f - 0.07f * k, 1.0f - 0.02f * k};
    }
    if (InsideEllipse({0.52f, 0.82f}, 0.30f, 0.05f, p)) out = {0.70f, 0.80f, 0.90f};  // shadow
    for (const Shape& s : crystals)
        if (InsideConvex(s.corners, p)) out = s.colour;
    if (InsideEllipse({0.50f, 0.85f}, 0.27f, 0.045f, p))
        out = {0.96f, 0.99f, 1.0f};  // snow at their feet
    // A glint on the big crystal.
    const float gx = std::abs(p.x - 0.455f), gy = std::abs(p.y - 0.52f);
    if (gx * 5 + gy < 0.035f || gx + gy * 5 < 0.035f) out = {1, 1, 1};
    return true;
}

std::vector<unsigned char> Draw(int size) {
    const std::vector<Shape> crystals = Crystals(size);
    const int ss = std::max(4, 96 / size);  // samples per pixel along each axis
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    const Point p{(px + (sx + 0.5f) / ss) / size, (py + (sy + 0.5f) / ss) / size};
                    Colour c{};
                    if (!Shade(crystals, p, c)) continue;
                    r += c.r, g += c.g, b += c.b, a += 1;
                }
            unsigned char* out = &rgba[(static_cast<size_t>(py) * size + px) * 4];
            const float n = static_cast<float>(ss * ss);
            auto byte = [](float v) {
                return static_cast<unsigned char>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
            };
            out[0] = a > 0 ? byte(r / a) : 0;
            out[1] = a > 0 ? byte(g / a) : 0;
            out[2] = a > 0 ? byte(b / a) : 0;
            out[3] = byte(a / n);
        }
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icon OUT_DIR NAME SIZE...\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    const std::string name = argv[2];
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || size < 8 || size > 1024) {
            std::fprintf(stderr, "make_icon: error: size must be 8..1024, got \"%s\"\n", argv[i]);
            return 2;
        }
        const int n = static_cast<int>(size);
        const std::filesystem::path dir =
            outDir / (std::to_string(n) + "x" + std::to_string(n)) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const std::filesystem::path file = dir / (name + ".png");
        const std::vector<unsigned char> rgba = Draw(n);
        if (ec || !stbi_write_png(file.c_str(), n, n, 4, rgba.data(), n * 4)) {
            std::fprintf(stderr, "make_icon: error: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
