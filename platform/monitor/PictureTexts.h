/*
 * Holds the German captions of the train picture, its buttons and its save dialog as UTF-8
 * constants, to be read with fromUtf8.
 */
#pragma once

// What the picture of the last train says, in German.
namespace monitor::picture_texts {

inline constexpr const char* kHeading = "Bild der letzten Fahrt";
inline constexpr const char* kSpacingAxis = "Abstand zur vorigen Flanke";
inline constexpr const char* kEdgeAxis = "Flanke";
inline constexpr const char* kMedian = "Median";
inline constexpr const char* kLongest = "längste Lücke";
inline constexpr const char* kNoTrain = "Noch keine Fahrt";
// Quotes the caption of kSave word for word; change both together.
inline constexpr const char* kTooNarrow = "Für das Bild ist das Fenster zu schmal: breiter ziehen, oder mit „Bild "
                                          "speichern...“ als Datei ansehen.";
inline constexpr const char* kStepLine = "Schritt";
inline constexpr const char* kDirectionLine = "Richtung";
inline constexpr const char* kZoomIn = "Vergrößern";
inline constexpr const char* kZoomOut = "Verkleinern";
inline constexpr const char* kWhole = "Ganze Fahrt";
inline constexpr const char* kZoomHint = "Mausrad: vergrößern und verkleinern";
// In a narrow window the button breaks at this blank.
inline constexpr const char* kSave = "Bild speichern...";
inline constexpr const char* kSaveTitle = "Bild speichern";
// Two semicolons separate the filters for Qt. SavePicture looks for "svg" in the chosen one to
// pick the ending, so only the SVG filter may contain it.
inline constexpr const char* kFilter = "PNG-Bilder (*.png);;SVG-Bilder (*.svg)";
inline constexpr const char* kDefaultFile = "Achsprobe-Fahrt.png";

}  // namespace monitor::picture_texts
