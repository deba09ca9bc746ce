// A variable's texts: its description (area 14, plain or rich text, optionally prefixed by an
// attached graphic's name), its phrases and short phrases (pair lists in areas 12 and 13,
// texts of 120 and 48 bytes in areas 21 and 22), the head of its stored recode (area 15), and
// the texts that follow an old-version descriptor.
//
// A record that cannot be read as stored shows kDamagedTextsMessage once and reads as none.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"

namespace tb {

inline constexpr int kDescriptionReadMax = 4096;  // characters read for a plain description
inline constexpr int kRawDescriptionMax = 2000;

// The description as plain text, at most length - 1 characters: none (-9999) gives an empty
// text; a record whose key is not the variable's number gives the variable's name; otherwise
// at most 4096 characters up to the NUL, trailing spaces cut, and a text that begins with a
// backslash goes through RtfToPlainText. Returns 0, or -1 when the record was damaged.
int GetVarDescription(DataSetFile& f, const VarInfo& info, std::string& out, int length);

// The stored description of variable n, at most 2000 characters, trailing spaces cut, no
// conversion; empty when there is none. When the record belongs to another variable `out` is
// left as it was. Returns 0, or -1 when the record was damaged.
int GetVarDescriptionRaw(DataSetFile& f, std::int32_t n, std::string& out);

// As GetVarDescriptionRaw, at most `length` characters; the variable's name when the record
// belongs to another variable.
int GetVarDescriptionN(DataSetFile& f, std::int32_t n, std::string& out, int length);

// Current version: GetVarDescription. Old version: the description that follows the old
// descriptor, trailing spaces cut, through StripMarkedText; at most length - 1 characters.
int GetVarLabel(DataSetFile& f, const VarInfo& info, std::string& out, int length);

// Old version: texts 2 ... 5 that follow the descriptor (texts[0] ... texts[3]) and all six
// lengths. Returns 0, -1 when the file is not an old-version one, the variable does not exist
// or its texts cannot be read.
int ReadVarTextsV3(DataSetFile& f, const VarInfo& info, std::array<std::string, 4>& texts,
                   std::array<std::int16_t, 6>& lengths);

// Up to 7 phrases (at most 119 characters each) of variable n, in list order. Returns the
// count.
int GetVarPhrases(DataSetFile& f, std::int32_t n, std::vector<std::string>& out);

// Deletes the text records that variable n's list (at most maxPairs pairs) in listArea names
// in textArea; their entries stay, as other lists point at entry numbers. False when a
// deletion fails; *damaged tells whether the list itself was damaged (what it held is deleted).
bool DeleteListTexts(DataSetFile& f, std::int32_t n, int listArea, int textArea, int maxPairs,
                     bool* damaged = nullptr);
// Up to 7 short phrases (at most 47 characters each).
int GetVarShortPhrases(DataSetFile& f, std::int32_t n, std::vector<std::string>& out);

// Copies the phrases of `sourceVar` in `source` to variable target.number of `target` when the
// target record says it has phrases (offset 48): areas 12 and 21 are created in the target
// when they do not exist, the phrases are appended to area 21 (120 bytes each, key = the
// target variable), and their list replaces the variable's area-12 entry; texts of the
// variable's old list are deleted (their entries stay). The same for short phrases (offset
// 44, areas 13 and 22, 48 bytes), after which the target variable joins the Vova-Zozorazo
// list of the target header (header 1436, at most 15 places). 1 on success, 0 on failure.
int CopyVarPhrases(DataSetFile& source, std::int32_t sourceVar, DataSetFile& target,
                   const VarRecord& targetRecord);

// Variable n's phrases (areas 12 and 21) or short phrases (areas 13 and 22) become `texts`,
// at most 7, each cut to 119 or 47 characters; the areas are made when missing and the old
// texts deleted. The descriptor and the Vova-Zozorazo list are the caller's. 1, or 0 on
// failure.
int PutVarPhrases(DataSetFile& f, std::int32_t n, const std::vector<std::string>& texts);
int PutVarShortPhrases(DataSetFile& f, std::int32_t n, const std::vector<std::string>& texts);

// Adds delta to the key of every live record of areas 20, 21 and 22 whose key (the variable
// the text belongs to) is at or above firstVar: +1 before a variable is inserted at firstVar,
// -1 after the variable before firstVar was deleted. 1 on success, 0 on failure.
int ShiftVarTextKeys(DataSetFile& f, std::int32_t firstVar, std::int32_t delta);

// Deletes the long labels, phrases and short phrases of variable n (areas 20, 21, 22; their
// entries stay, since other variables' pairs point at entry numbers) and lowers the keys of
// the texts of later variables by one. For a variable that is being deleted.
int DeleteVarTexts(DataSetFile& f, std::int32_t n);

}  // namespace tb
