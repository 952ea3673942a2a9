#pragma once

#include "engine/render/host/IceHostFonts.h"

#include <memory>

/// The fonts folder of this system, through fontconfig. A face file name finds the installed file of that
/// name, letter case ignored (the texts and tables that name faces were written for a system that ignores
/// it). The engine's default face and its two fallbacks ("meiryo.ttc", "ARIALUNI.TTF", "msgothic.ttc"),
/// when not installed under those names, find the best installed sans-serif face that covers Japanese, else
/// the best sans-serif face. Any other name finds nothing, so the font engine's fallback serves it.
std::unique_ptr<IceHostFonts> iceCreateHostFontsFontconfig();
