#ifndef QNL_PROFILE_PROFILE_H
#define QNL_PROFILE_PROFILE_H

#include "Labels.h"

/// A titled set of trees over one label table (being written; the label accessors are stable).
class Profile {
public:
    Profile() = default;
    virtual ~Profile() = default;

    Labels& GetLabels() { return TheLabels; }
    const Labels& GetLabels() const { return TheLabels; }
    virtual int GetNumLabels() const { return TheLabels.GetStored(); }

protected:
    Labels TheLabels;
};

#endif
