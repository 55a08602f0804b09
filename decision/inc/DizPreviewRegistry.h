// Registrations of the preview decision's rule classes in factory slots 0 and 1.
#pragma once

// The 60 registrations, made once per process (thread-safe); later calls do nothing.
void registerPreviewRules();
// The same rows with registration objects of their own, without scene modes 35, 38 and 39.
void registerPreviewRulesForOrigin();
// The second platform's rule classes in place of their bases, under the same ids, after the
// generic ones (a later registration wins). Once per process; the generic rows stay for the ids
// the platform has no class of its own for.
void registerPreviewRulesMTK();
