#ifndef QNL_PROFILE_READERERRORS_H
#define QNL_PROFILE_READERERRORS_H

/// Error codes of the NEXUS and tree-file readers, beyond the shared ones of Errors.h.
/// Their message texts are in the one message table (GetErrorMsg). A namespace of their own
/// keeps them apart from any name the shared table may gain.
namespace ReaderError {
enum Code : int {
    ExtraParentheses = 11,
    ExpectEquals = 12,
    ExpectTreeName = 13,
    ExpectBegin = 14,
    ExpectBlockName = 15,
    LabelOverflow = 16,
    LabelExists = 17,
    LabelUnknown = 19,
    MixedRooting = 21,
    CommandMisused = 22,
    NotNEXUS = 23,
    ExpectString = 24,
    NotANumber = 25,
    TranslateNeedsLabels = 26,
    Unrecognised = 27,
    ExpectTreesBlock = 28,
    OpenImport = 29,
    ImportFormat = 30,
    ExpectFiletype = 31,
    ExpectFile = 32,
    ImportMismatch = 33,
    TreesNotBinary = 35,
    TooManyTaxa = 52,
    InvalidSymbol = 53,
    MissingTaxa = 59,
};
} // namespace ReaderError

#endif
