// Recast/Detour for the page: @recast-navigation/wasm (the pinned npm package, copied beside the
// page), a WebAssembly build of Recast, Detour and DetourCrowd with a JS interface. The game's
// engine/nav calls Recast/Detour's C++ interface; web/detour/ carries those calls over to this
// module through web/js/library_navigation.js. FrostmineNav.ready resolves once it can be used.
'use strict';

var FrostmineNav = {
  R: null,  // the Recast/Detour module
  ready: null,
};
FrostmineNav.ready = import('./recast-navigation.wasm.js')
  .then(function (m) { return m.default(); })
  .then(function (R) { FrostmineNav.R = R; });
