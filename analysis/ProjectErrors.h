#ifndef QNL_ANALYSIS_PROJECTERRORS_H
#define QNL_ANALYSIS_PROJECTERRORS_H

/// Codes of the message table (GetErrorMsg) that the project reader gives itself; the
/// readers it calls add their own codes (ReaderErrors.h, Errors.h).
namespace ProjectError {
enum Code : int {
    CommandMisused = 22,   // "Command "%s" used incorrectly"
    NotNEXUS = 23,         // "File "%s" is not a NEXUS file"
    NotANumber = 25,       // an NTAX value below 1 or with a fraction
    ExpectTreesBlock = 28, // "Expecting a TREES block"
    UnexpectedBlock = 34,  // "Not expecting a "%s" block"
    NotBinary = 35,        // "Trees must all be binary (=fully resolved)"
    ExpectEndBlock = 37,   // "Expecting an ENDBLOCK command"
    ExpectDimensions = 38, // "Expecting a DIMENSIONS command"
    ExpectTaxLabels = 39,  // "Expecting a TAXLABELS command"
    ExpectNtax = 40,       // "Expecting a NTAX command"
    TooManyTaxa = 52,      // an NTAX value above the 200 labels a table holds
    MissingTaxa = 59,      // a constraint tree without every species
};
} // namespace ProjectError

#endif
