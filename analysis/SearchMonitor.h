#ifndef QNL_ANALYSIS_SEARCHMONITOR_H
#define QNL_ANALYSIS_SEARCHMONITOR_H

#include <string_view>

class ProgressMonitor;

/// The heuristic search's view of its progress dialog ("Heuristic Search"): fields set by
/// their labels ("Current cost:", "Trees retained:", ...), and the Stop request.
///
/// It works on the installed ProgressMonitor: a monitor that has fields by label gets each
/// field there (SetLabelledField; Clear gives an empty value). Otherwise "Rearrangements
/// made:" goes to the count field, "Best cost:" to the best field, "Trees retained:" to the
/// other field, "Current cost:" to the current field, and every other field becomes a text
/// line "<label> <value>". With no monitor installed nothing is shown and Stop is never
/// requested.
class SearchMonitor {
public:
    SearchMonitor();

    void SetText(std::string_view label, std::string_view text);
    void SetNumber(std::string_view label, long value);
    /// Empties a field (a number field shows 0).
    void Clear(std::string_view label);
    /// Lets pending input be handled; true when the user asked to stop.
    bool StopRequested();
    /// Whether the monitor wants to be asked for Stop now (ProgressMonitor::ServiceDue).
    bool ServiceDue() const;

private:
    ProgressMonitor* monitor_;
};

#endif
