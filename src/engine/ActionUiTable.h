// How the tables of an action run's seam (ActionPrompts.h, ActionWindows.h, ActionSignals.h)
// become code. Each call of the seam is one row of a table:
//
//     X(result type, name, (parameters), (arguments), default)
//
// where the default is `= 0;` for a call every implementation must answer, or the body a run
// without any window runs. The interfaces, the relay to the window thread and the override
// lists of the windows and the console are all expanded from the rows, so a call is written
// down once and only its implementations are written by hand.
#pragma once

// A row as a virtual function of its interface, with its default.
#define CORVANE_ACTION_UI_DECLARE(Result, Name, Params, Args, Default)                             \
    virtual Result Name Params Default

// A row as an override declaration: for an implementation that answers every row of a table
// and writes the definitions in its .cpp file.
#define CORVANE_ACTION_UI_OVERRIDE(Result, Name, Params, Args, Default) Result Name Params override;
