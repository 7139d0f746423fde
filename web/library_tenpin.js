// Overrides of Emscripten's library for the web build.
mergeInto(LibraryManager.library, {
  // The device pixel ratio, capped at 2: a phone at 3 or more would draw 9 times the pixels of
  // its CSS size, which no phone's GPU fills at a playable rate (and a software GL not at all).
  emscripten_get_device_pixel_ratio: function () {
    var r = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Math.min(r, 2.0);
  },
});
