/*
 * Translates a button into the answer it gives, and from a button bit set picks the Esc button,
 * the default button and the answer for closing the box, each by a fixed order of preference.
 */
#include "model/MessageBox.h"

int ButtonResult(cMsgDlgBtn b)
{
    switch (b) {
    case mbYes:
        return mrYes;
    case mbNo:
        return mrNo;
    case mbOK:
        return mrOk;
    case mbCancel:
        return mrCancel;
    case mbAbort:
        return mrAbort;
    case mbRetry:
        return mrRetry;
    case mbIgnore:
        return mrIgnore;
    case mbAll:
        return mrAll;
    case mbNoToAll:
        return mrNoToAll;
    case mbYesToAll:
        return mrYesToAll;
    case mbHelp:
        return mrNone;
    }
    return mrNone;
}

std::optional<cMsgDlgBtn> CancelButtonOf(cMsgDlgButtons set)
{
    // Preference order, first match wins: in mbYesNoCancelHelp (1035) Cancel wins, in mbYesNo (3)
    // No, in mbOKOnly (4) OK.
    for (cMsgDlgBtn b : {mbCancel, mbNo, mbOK})
        if (HasButton(set, b))
            return b;
    return std::nullopt;
}

std::optional<cMsgDlgBtn> DefaultButtonOf(cMsgDlgButtons set)
{
    for (cMsgDlgBtn b : {mbOK, mbYes, mbRetry})
        if (HasButton(set, b))
            return b;
    return std::nullopt;
}

int CloseAnswerOf(cMsgDlgButtons set)
{
    // mbYesNo (3) gives mrNo; mbYesNoCancelHelp (1035) has Cancel and so gives mrCancel.
    return HasButton(set, mbNo) && !HasButton(set, mbCancel) ? int(mrNo) : int(mrCancel);
}
