#pragma once

#include <QRect>
#include <QSize>

#include <string_view>

// Where the options window's controls stand in the modern skin: the window
// builds from this table and its test checks against it.
namespace horolan::options_layout {

inline constexpr QSize WindowSize{400, 545}; // the first options' 360, the time-in-use and limits groups below

struct Place {
    const char *name;
    QRect geometry;
};

inline constexpr Place Places[] = {
    {"ImageOptions", {0, 0, 400, 545}},
    {"LabelOptions", {163, 2, 86, 21}},
    {"Label1", {8, 32, 380, 16}},
    {"LabelRefresh", {8, 52, 158, 16}},
    {"ComboBox1", {176, 50, 41, 21}},
    {"CheckBoxSuspend", {8, 72, 385, 15}},
    {"CheckBoxAutorun", {8, 96, 193, 15}},
    {"LabelWindows", {8, 120, 381, 16}},
    {"CheckBoxEasyMove", {8, 136, 193, 15}},
    {"CheckBoxMinimize", {8, 160, 186, 15}},
    {"LabelVisual", {8, 184, 377, 16}},
    {"CheckBoxSplash", {8, 200, 226, 15}},
    {"CheckBoxShowTray", {8, 224, 178, 15}},
    {"CheckBoxUseModernSkin", {8, 248, 337, 15}},
    {"LabelModernSkin", {8, 264, 380, 16}},
    {"LabelFade", {8, 284, 181, 16}},
    {"TrackBar1", {188, 281, 185, 25}},
    {"LabelInterval", {374, 284, 17, 16}},
    {"LabelFadeStep", {8, 308, 121, 16}},
    {"TrackBarStep", {188, 305, 185, 25}},
    {"LabelStep", {374, 308, 17, 16}},
    {"LabelCenter9", {10, 335, 136, 16}},
    {"ButtonDefault", {8, 330, 145, 25}},
    {"LabelInUse", {8, 360, 380, 16}},
    {"CheckBoxCountPresence", {8, 380, 250, 15}},
    {"LabelAwayMinutes", {8, 402, 200, 16}},
    {"ComboBoxAwayMinutes", {216, 400, 41, 21}},
    {"LabelLimits", {8, 430, 380, 16}},
    {"CheckBoxDailyLimit", {8, 452, 130, 15}},
    {"SpinBoxDailyLimit", {216, 449, 64, 21}},
    {"CheckBoxWeeklyLimit", {8, 476, 130, 15}},
    {"SpinBoxWeeklyLimit", {216, 473, 64, 21}},
    {"LabelWeeklyHours", {286, 476, 60, 16}},
    {"LabelLimitWarn", {8, 500, 40, 16}},
    {"SpinBoxLimitWarn", {52, 497, 48, 21}},
    {"LabelLimitWarnMinutes", {106, 500, 120, 16}},
    {"CheckBoxLimitLock", {8, 522, 230, 15}},
};

// A name missing from the table fails the build where it is used.
consteval QRect placeOf(std::string_view name)
{
    for (const Place &place : Places)
        if (name == place.name)
            return place.geometry;
    throw "no such control in the options window";
}

} // namespace horolan::options_layout
