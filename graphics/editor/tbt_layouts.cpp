// graphics/editor/tbt_layouts.cpp: the contextual toolbar's 29 layouts: which controls each holds,
// by tag. Every layout but the empty one ends with the properties button (1000).
#include "graphics/editor/tbt.h"

namespace {

const tbt_item plot_type{1007, tk_popup, "Plot type:"};
const tbt_item colour{1001, tk_popup, "Color:"};
const tbt_item more{1000, tk_button, "More..."};

tbt_item popup(int tag, const char* label) { return {tag, tk_popup, label}; }
tbt_item entry(int tag, const char* label) { return {tag, tk_entry, label}; }
tbt_item button(int tag, const char* label) { return {tag, tk_button, label}; }

std::vector<tbt_layout> make()
{
    const tbt_item width3 = popup(1003, "Width:"), width5 = popup(1005, "Width:"), pattern = popup(1026, "Pattern:");
    const tbt_item size2 = popup(1002, "Size:"), symbol = popup(1006, "Symbol:"), intensity = popup(1008, "Intensity:");
    const tbt_item margin = popup(1004, "Margin:");
    std::vector<tbt_layout> v = {
        {"tbtNone", {}},
        {"tbtArea", {plot_type, colour, intensity, width5}},
        {"tbtArrow", {colour, width3, popup(1009, "Head:"), popup(1010, "Head size:")}},
        {"tbtAxis", {button(1011, "Reference Line..."), popup(1013, "Label size:"), popup(1014, "Label angle:"),
                     {1012, tk_check, "Grid"}}},
        {"tbtScatter", {plot_type, colour, size2, symbol}},
        {"tbtText", {colour, popup(1002, "Size:"), margin, entry(1035, "Text:")}},
        {"tbtBar", {plot_type, colour, width5, entry(1015, "Bar size:")}},
        {"tbtBarRegion", {colour, margin, popup(1016, "Orientation:"), button(1017, "Rotate"), button(1018, "Sort")}},
        {"tbtBoxRegion", {colour, margin, popup(1016, "Orientation:"), button(1017, "Rotate"), button(1018, "Sort")}},
        {"tbtDotRegion", {colour, margin, button(1017, "Rotate"), button(1018, "Sort")}},
        {"tbtBarM", {plot_type, colour, width5, popup(1015, "Size:")}},
        {"tbtBoxPlot", {colour, intensity, width5}},
        {"tbtByGraph", {colour, entry(1019, "Scale:"), entry(1020, "Aspect:"), entry(1021, "Columns:"), entry(1030, "Title:")}},
        {"tbtGraph", {colour, entry(1019, "Scale:"), entry(1020, "Aspect:"), entry(1030, "Title:")}},
        {"tbtConnected", {plot_type, colour, size2, symbol, width3}},
        {"tbtDotPlotLine", {popup(1022, "Type:"), colour}},
        {"tbtGridEditor", {{1023, tk_pulldown, "Expand Cell"}, {1024, tk_pulldown, "Contract Cell"}}},
        {"tbtLegend", {entry(1021, "Columns:"), popup(1013, "Text size:"), colour, popup(1025, "Outline:")}},
        {"tbtLine", {plot_type, colour, width3, pattern}},
        {"tbtMarker", {colour, size2, symbol}},
        {"tbtMarkerLabel", {colour, size2, popup(1027, "Position:")}},
        {"tbtPCArrow", {plot_type, colour, popup(1010, "Size:"), width3, pattern}},
        {"tbtSpike", {plot_type, colour, width3, pattern}},
        {"tbtPieSlice", {colour, intensity, popup(1028, "Explode:")}},
        {"tbtPlotRegion", {colour, margin}},
        {"tbtRefLine", {colour, width3, pattern, entry(1029, "Position:")}},
        {"tbtByGraphNoAspect", {colour, entry(1019, "Scale:"), entry(1021, "Columns:"), entry(1030, "Title:")}},
        {"tbtGraphNoAspect", {colour, entry(1019, "Scale:"), entry(1030, "Title:")}},
        {"tbtRectangle", {colour, intensity}},
    };
    for (tbt_layout& l : v)
        if (!l.items.empty()) l.items.push_back(more);
    return v;
}

}  // namespace

const std::vector<tbt_layout>& tbt_layouts()
{
    static const std::vector<tbt_layout> layouts = make();
    return layouts;
}

const tbt_layout* tbt_find_layout(const std::string& name)
{
    for (const tbt_layout& l : tbt_layouts())
        if (name == l.name) return &l;
    return nullptr;
}
