#pragma once
// The rows of the system font table, one set per system version band. SystemFontTableRows.cpp is written by
// Tools/SystemFontTable/generate_system_font_table.py; within a band the files are in byte order of their
// keys and each file's faces are in index order from 0.

#include "Runtime/Text/SystemFontTable.h"

struct SystemFontFileRows
{
    const char* fileKey;
    const SystemFontFace* faces; // faceCount faces, face index i at faces[i]
    int faceCount;
};

struct SystemFontBandRows
{
    const SystemFontFileRows* files;
    int fileCount;
    int faceCount;
};

// The bands by the lowest system version they serve.
enum SystemFontBand : int
{
    kSystemFontBand42 = 0,
    kSystemFontBand5,
    kSystemFontBand6,
    kSystemFontBand7,
    kSystemFontBand8,
    kSystemFontBandCount
};

extern const SystemFontBandRows kSystemFontBandRows[kSystemFontBandCount];

// The band the OS-version flags select, or null below system version 4.2.
const SystemFontBandRows* SelectSystemFontBand();
