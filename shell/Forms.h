#pragma once

class TForm1;
class TFormStatistics;
class TFormAbout;
class TFormSplash;
class TFormOptions;

// The five windows of the program, created once at start in this order and
// kept until the process ends. Windows reach each other through this record.
struct Forms {
    TForm1 *Form1 = nullptr;
    TFormStatistics *FormStatistics = nullptr;
    TFormAbout *FormAbout = nullptr;
    TFormSplash *FormSplash = nullptr;
    TFormOptions *FormOptions = nullptr;
};
