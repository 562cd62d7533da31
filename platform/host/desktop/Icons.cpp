#include "desktop/Icons.h"

#include <array>
#include <cmath>
#include <functional>

namespace qz::host::desktop {

namespace {

struct Point {
    double x, y; // 0..1 across the icon, y downwards
};

using Shape = std::function<bool(Point)>;

struct Colour {
    std::uint8_t r, g, b;
};

struct Layer {
    Colour colour;
    Shape shape;
};

double cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

Shape triangle(Point a, Point b, Point c) {
    return [=](Point p) {
        const double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
        return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
    };
}

// The same triangle drawn towards its centre by `factor`.
Shape shrunkTriangle(Point a, Point b, Point c, double factor) {
    const Point m{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
    auto in = [&](Point p) { return Point{m.x + (p.x - m.x) * factor, m.y + (p.y - m.y) * factor}; };
    return triangle(in(a), in(b), in(c));
}

Shape disc(Point c, double r) {
    return [=](Point p) { return std::hypot(p.x - c.x, p.y - c.y) <= r; };
}

// The points within r of the segment a-b.
Shape stroke(Point a, Point b, double r) {
    return [=](Point p) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length2 = dx * dx + dy * dy;
        double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) <= r;
    };
}

// The hook of a question mark: a ring open at its lower left.
Shape hook(Point c, double inner, double outer) {
    return [=](Point p) {
        const double d = std::hypot(p.x - c.x, p.y - c.y);
        const double angle = std::atan2(p.y - c.y, p.x - c.x); // positive: below the centre
        const bool lowerLeft = angle > std::acos(0.0) && angle <= 2 * std::acos(0.0);
        return d >= inner && d <= outer && !lowerLeft;
    };
}

std::vector<Layer> layersOf(IconKind kind) {
    constexpr Colour white{255, 255, 255}, black{0, 0, 0};
    constexpr Point top{0.5, 0.03}, right{0.98, 0.94}, left{0.02, 0.94};
    const auto exclamationMark = [](Colour c) {
        return std::vector<Layer>{{c, stroke({0.5, 0.38}, {0.5, 0.64}, 0.07)}, {c, disc({0.5, 0.8}, 0.075)}};
    };
    const auto roundBadge = [](Colour rim, Colour fill) {
        return std::vector<Layer>{{rim, disc({0.5, 0.5}, 0.48)}, {fill, disc({0.5, 0.5}, 0.42)}};
    };
    std::vector<Layer> layers;
    auto add = [&layers](std::vector<Layer> more) { layers.insert(layers.end(), more.begin(), more.end()); };
    switch (kind) {
    case IconKind::Warning:
        add({{{128, 0, 0}, triangle(top, right, left)},
             {{224, 24, 24}, shrunkTriangle(top, right, left, 0.82)}});
        add(exclamationMark(white));
        break;
    case IconKind::Exclamation:
        add({{{96, 72, 0}, triangle(top, right, left)},
             {{248, 208, 32}, shrunkTriangle(top, right, left, 0.82)}});
        add(exclamationMark(black));
        break;
    case IconKind::Critical:
        add(roundBadge({128, 0, 0}, {224, 24, 24}));
        add({{white, stroke({0.32, 0.32}, {0.68, 0.68}, 0.075)},
             {white, stroke({0.68, 0.32}, {0.32, 0.68}, 0.075)}});
        break;
    case IconKind::Information:
        add(roundBadge({16, 48, 144}, {48, 112, 224}));
        add({{white, disc({0.5, 0.27}, 0.075)}, {white, stroke({0.5, 0.43}, {0.5, 0.74}, 0.07)}});
        break;
    case IconKind::Question:
        add(roundBadge({16, 48, 144}, {48, 112, 224}));
        add({{white, hook({0.5, 0.37}, 0.07, 0.2)},
             {white, stroke({0.5, 0.52}, {0.5, 0.6}, 0.07)},
             {white, disc({0.5, 0.77}, 0.075)}});
        break;
    }
    return layers;
}

} // namespace

// Each pixel takes the colour that covers most of its samples (the topmost layer at each
// sample), or stays transparent: no blending, so the icon keeps its few colours.
Raster drawIcon(IconKind kind, int size) {
    constexpr int samples = 5;
    const std::vector<Layer> layers = layersOf(kind);
    Raster raster{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size * size * 4), 0)};
    std::vector<int> votes(layers.size() + 1);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::fill(votes.begin(), votes.end(), 0);
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const Point p{(x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size};
                    std::size_t hit = 0; // 0: transparent; i + 1: layers[i]
                    for (std::size_t i = 0; i < layers.size(); ++i) {
                        if (layers[i].shape(p)) {
                            hit = i + 1;
                        }
                    }
                    ++votes[hit];
                }
            }
            // Ties go to the colour of the layer drawn later, which is the detail on top.
            std::size_t best = 0;
            for (std::size_t i = 1; i < votes.size(); ++i) {
                if (votes[i] > 0 && (best == 0 || votes[i] >= votes[best])) {
                    best = i;
                }
            }
            // Colours that differ only in shade count together against transparency, so
            // that a thin rim does not leave holes at the edge.
            if (best != 0 && votes[0] * 2 > samples * samples) {
                best = 0;
            }
            std::uint8_t* pixel = &raster.rgba[static_cast<std::size_t>((y * size + x) * 4)];
            if (best != 0) {
                const Colour c = layers[best - 1].colour;
                pixel[0] = c.r;
                pixel[1] = c.g;
                pixel[2] = c.b;
                pixel[3] = 255;
            }
        }
    }
    return raster;
}

} // namespace qz::host::desktop
