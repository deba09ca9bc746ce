#include "views/ColorTable.h"

namespace tb {
namespace {

constexpr RgbEntry Grey(int v) {
    return {v, v, v};
}

// Entries 0-7, the same in every set except 5-7 in grey.
void FillFixed(int grey, ColorTable& t) {
    t[0] = Grey(255);
    t[1] = Grey(216);
    t[2] = Grey(168);
    t[3] = Grey(112);
    t[4] = Grey(0);
    if (grey) {
        t[5] = Grey(128);
        t[6] = Grey(192);
        t[7] = Grey(160);
    } else {
        t[5] = {0, 0, 128};
        t[6] = {255, 0, 0};
        t[7] = {0, 160, 0};
    }
}

void FillNormalColour(ColorTable& t) {
    static constexpr RgbEntry kSeries[18] = {
        {0, 0, 160},    {0, 172, 0},   {184, 0, 0},   {144, 144, 0},   {144, 0, 144},
        {0, 144, 144},  {76, 76, 144}, {144, 76, 76}, {60, 120, 60},   {85, 0, 170},
        {0, 85, 170},   {170, 0, 85},  {170, 31, 0},  {106, 144, 182}, {139, 168, 197},
        {85, 115, 146}, {56, 84, 114}, {246, 159, 20}};
    for (int i = 0; i < 18; ++i) t[8 + i] = kSeries[i];
}

void FillPresentationColour(ColorTable& t) {
    static constexpr RgbEntry kSeries[12] = {{0, 0, 255},     {0, 255, 116},  {255, 0, 0},
                                             {255, 255, 0},   {255, 0, 255},  {198, 246, 157},
                                             {148, 168, 170}, {0, 120, 0},    {255, 100, 130},
                                             {195, 68, 0},    {16, 154, 255}, {0, 255, 0}};
    for (int i = 0; i < 12; ++i) t[8 + i] = kSeries[i];
    t[25] = {246, 159, 20};
}

// Two grey ramps over 8, 10, ... 18 and 9, 11, 13, 15.
void FillNormalGrey(ColorTable& t) {
    int even = 25;
    int odd = 170;
    for (int e = 8; e <= 18; e += 2) {
        t[e] = Grey(even);
        even += 25;
        if (even > 230) even -= 215;
    }
    for (int e = 9; e <= 15; e += 2) {
        t[e] = Grey(odd);
        odd += 30;
        if (odd > 230) odd -= 215;
    }
}

void FillPresentationGrey(ColorTable& t) {
    for (int i = 0; i < 6; ++i) t[8 + 2 * i] = Grey(231 - 25 * i);
    for (int i = 0; i < 4; ++i) t[9 + 2 * i] = Grey(25 * (i + 1));
}

void SetRange(ColorTable& t, const RgbEntry (&values)[8]) {
    for (int i = 0; i < 8; ++i) t[8 + i] = values[i];
}

void ApplyMapColours(int presentation, int grey, ColorTable& t) {
    static constexpr RgbEntry kNormal[8] = {Grey(255),     {240, 204, 88}, {220, 156, 28},
                                            {220, 104, 0}, {216, 32, 0},   {168, 0, 0},
                                            {0, 132, 0},   {0, 0, 212}};
    static constexpr RgbEntry kPresentation[8] = {Grey(255),     {240, 204, 88}, {230, 170, 30},
                                                  {220, 124, 0}, {194, 28, 0},   {168, 0, 0},
                                                  {0, 200, 0},   {0, 0, 212}};
    static constexpr RgbEntry kNormalGrey[8] = {Grey(255), Grey(228), Grey(178), Grey(128),
                                                Grey(78),  Grey(40),  Grey(14),  Grey(204)};
    static constexpr RgbEntry kPresentationGrey[8] = {Grey(255), Grey(228), Grey(178), Grey(128),
                                                      Grey(78),  Grey(28),  Grey(0),   Grey(204)};
    if (presentation)
        SetRange(t, grey ? kPresentationGrey : kPresentation);
    else
        SetRange(t, grey ? kNormalGrey : kNormal);
}

void ApplyKind(int kind, int presentation, int grey, ColorTable& t) {
    switch (kind) {
        case kViewKindPie:
            if (grey && !presentation) {
                t[9] = Grey(181);
                t[10] = Grey(50);
            }
            break;
        case kViewKindBars:
            if (grey && !presentation) {
                t[8] = Grey(30);
                t[10] = Grey(0);
            } else if (grey) {
                t[8] = Grey(128);
            }
            break;
        case kViewKindMap:
        case kViewKindMapCompare:
            ApplyMapColours(presentation, grey, t);
            break;
        case kViewKindCoefficients:
            if (grey && !presentation) t[8] = Grey(0);
            break;
        default:
            break;
    }
}

}  // namespace

void BuildColorTable(int kind, int presentation, int grey, ColorTable& table) {
    FillFixed(grey, table);
    if (presentation) {
        if (grey)
            FillPresentationGrey(table);
        else
            FillPresentationColour(table);
    } else if (grey) {
        FillNormalGrey(table);
    } else {
        FillNormalColour(table);
    }
    ApplyKind(kind, presentation, grey, table);
}

int PenWidth(int entry, int presentation, int thickLines) {
    return (entry >= 8 && presentation && thickLines) ? 36 : 0;
}

}  // namespace tb
