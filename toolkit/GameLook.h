#pragma once
// The application-wide look of the game and the colour numbers its windows
// use.

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;

namespace pw {

// The font family the hit mark asks for; applyGameLook() maps it to a
// Japanese proportional Gothic font installed on the system.
inline constexpr const char* kHitMarkFontFamily = "ＭＳ Ｐゴシック";
// Families tried, in order, for the hit mark and for the default UI font.
inline constexpr const char* kJapaneseProportionalGothic = "IPAPGothic";
inline constexpr const char* kJapaneseGothic = "IPAGothic";
inline constexpr int kDefaultUiPointSize = 9;

// The colour numbers of the standard 16-colour console palette:
// 0 black (0,0,0), 9 light blue (0,0,255), 12 light red (255,0,0), and the
// other thirteen. A number outside 0..15 gives black.
QColor paletteColour(int number);

// Sets up the application's look; call it once, right after the QApplication
// is made (main() and the GUI tests both do):
// - the palette's Window colour becomes (240, 240, 240), the colour that
//   transparent picture pixels are read as (pw::kWindowBackground);
// - "ＭＳ Ｐゴシック" is substituted by IPAPGothic (then IPAGothic);
// - the default font becomes IPAGothic (or IPAPGothic) at 9 points, so every
//   Japanese text renders and four-digit numbers fit their boxes.
void applyGameLook(QApplication& app);

// The substitution only (applyGameLook does it too): safe to call any number
// of times.
void registerFontSubstitutions();

// A font for the given family (e.g. kHitMarkFontFamily) at pointSize, regular
// weight, with the substitutions above in effect.
QFont gameFont(const QString& family, int pointSize);

}  // namespace pw
