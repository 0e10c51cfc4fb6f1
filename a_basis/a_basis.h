// A_BASIS: the text-mode base library. This chief header declares its
// public operations, constants and shared records by including the header
// of each subsystem; programs include it, the library's own sources
// include the headers they use.
#pragma once

#include "a_basis/display/anzeige.h"
#include "a_basis/heap/speicher.h"
#include "a_basis/input/eingabe.h"
#include "a_basis/input/taste.h"
#include "a_basis/menue/menue.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/adressen.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/shared.h"
#include "a_basis/time/zeit.h"
