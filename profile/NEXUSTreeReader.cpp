#include "NEXUSTreeReader.h"

#include "ReaderErrors.h"
#include "Tree.h"

int NEXUSTreeReader::readName() {
    if (token == ttASTERIX) {
        T->SetFlag(TF_DEFAULT);
        GetToken();
    }
    if (!IsNameToken(token)) return fail(ReaderError::ExpectTreeName);
    T->SetName(buf);
    if (GetToken() != ttEQUALS) return fail(ReaderError::ExpectEquals);
    GetToken();
    return 0;
}
