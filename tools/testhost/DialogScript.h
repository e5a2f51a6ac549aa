// What the test host's dialog driver does to a plug-in's modal dialog: a
// comma-separated list of steps, each run once the dialog is up.
//
//   ok | cancel              press OK or Cancel
//   close                    press Cancel until the dialog is gone (a Cancel
//                            while a run is busy may only stop the run)
//   wait:MS                  pause
//   key:ID:VK[:COUNT]        key presses (virtual-key code) at control ID
//   click:ID                 a button click from control ID
//   preset:INDEX             select item INDEX of the presets combo and say so
//   shot:FILE                save a PNG of the dialog as the screen shows it
//                            (for people; needs a display)
//
// Control ids are looked up among all the dialog's descendants (a child
// panel's controls included).
#pragma once

#include <string>
#include <vector>

enum class EDialogStep
{
    Ok,
    Cancel,
    Close,
    Wait,
    Key,
    Click,
    Preset,
    Shot,
};

struct CDialogStep
{
    EDialogStep kind = EDialogStep::Ok;
    int id = 0;        // control (Key, Click); item index (Preset)
    int value = 0;     // milliseconds (Wait); virtual-key code (Key)
    int count = 1;     // key presses
    std::string file;  // Shot
};

constexpr int kPresetsComboId = 1006;

// false with a message for an unknown step or a bad number.
bool ParseDialogScript(const std::string& text, std::vector<CDialogStep>& steps, std::string& error);
