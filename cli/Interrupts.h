#ifndef QNL_CLI_INTERRUPTS_H
#define QNL_CLI_INTERRUPTS_H

/// Makes qnl end on Ctrl-C, SIGTERM, SIGHUP and SIGPIPE as a program ends on them, but
/// only after removing the temporary files it was writing, so that no ".NAME.N.tmp" is
/// left behind; signals ignored when qnl starts stay ignored. Called once at start; a run that
/// takes Ctrl-C as its Stop button puts this handling back when it ends (TerminalProgress).
void RemoveTemporaryFilesOnSignals();

#endif
