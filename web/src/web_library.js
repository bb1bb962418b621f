// JavaScript library functions of the page build (--js-library) that take the place of
// emscripten's own.
mergeInto(LibraryManager.library, {
  // SDL sizes the drawing buffer as the canvas's CSS size times this ratio, at the start and at
  // every resize. The page's ratio (boot.js) keeps the buffer within a pixel budget: without a GPU
  // the browser copies every drawn frame whole.
  emscripten_get_device_pixel_ratio: function () {
    if (Module['gwRenderRatio']) return Module['gwRenderRatio']();
    return (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
  },
});
