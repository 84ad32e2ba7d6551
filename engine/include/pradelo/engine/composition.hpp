#pragma once
// Menu composition: totals, Atwater energy, dry matter and the per-basis maps of a menu.
