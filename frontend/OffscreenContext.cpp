/*
 * Tries two ways of getting a current OpenGL context and keeps whichever works. Create runs the
 * EGL route first and, if that fails, starts afresh with SDL; both reasons go into the error when
 * neither succeeds. Afterwards the EGL context handle alone tells which route is in use, and both
 * MakeCurrent and Kind branch on it.
 */
#include "frontend/OffscreenContext.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace frontend {

// Holds the handles of one route. A failed attempt may leave some of them set, and the destructor
// releases just those.
struct OffscreenContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    SDL_Window* window = nullptr;
    SDL_GLContext sdlContext = nullptr;
    bool sdlStarted = false;

    ~Impl() {
        if (context != EGL_NO_CONTEXT) {
            // A context that is still current is only marked for deletion by EGL, so it is
            // released first.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        // The display stays initialised: Mesa shares it per process and terminating it while
        // another context lives (a test's next fixture) breaks that one.
        if (sdlContext) SDL_GL_DeleteContext(sdlContext);
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool TryEgl(Api api, std::string& error) {
        // Asking with no display queries the extensions of EGL itself, which is possible before
        // any display is opened.
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
            error = "EGL has no surfaceless platform";
            return false;
        }
        display =
            eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            error = "EGL cannot start";
            return false;
        }
        const bool es = api == Api::Es30;
        // This choice decides which kind of context eglCreateContext makes, so it has to come
        // before that call.
        if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
            error = "EGL has no OpenGL";
            return false;
        }
        // The surface type is given because EGL otherwise looks for configs that can draw to
        // windows.
        const EGLint configAttrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                      es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(display, configAttrs, &config, 1, &count);
        const EGLint desktopAttrs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                       3,
                                       EGL_CONTEXT_MINOR_VERSION,
                                       3,
                                       EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                       EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                       EGL_NONE};
        const EGLint esAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                  EGL_NONE};
        // No surface is ever made, so finding no config is not an error: the context is then
        // requested without one.
        context = eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                   es ? esAttrs : desktopAttrs);
        // If only making it current fails, `context` stays set and the destructor destroys it.
        if (context == EGL_NO_CONTEXT ||
            !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
            error = es ? "EGL cannot make an OpenGL ES 3.0 context"
                       : "EGL cannot make an OpenGL 3.3 context";
            return false;
        }
        return true;
    }

    bool TrySdl(Api api, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display (") + SDL_GetError() + ")";
            return false;
        }
        // Set only after a successful start, so that the destructor's quit matches exactly one
        // init.
        sdlStarted = true;
        const bool es = api == Api::Es30;
        // SDL reads these attributes when it creates the window and the context, so they must be
        // set beforehand.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        window = SDL_CreateWindow("frostmine offscreen", 0, 0, 16, 16,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) sdlContext = SDL_GL_CreateContext(window);
        // This covers a failed window too, since `sdlContext` is then still null. On success SDL
        // has already made the new context current.
        if (!sdlContext) {
            error = std::string("no OpenGL context from SDL (") + SDL_GetError() + ")";
            return false;
        }
        return true;
    }
};

OffscreenContext::OffscreenContext() : impl_(std::make_unique<Impl>()) {}

OffscreenContext::~OffscreenContext() = default;

std::unique_ptr<OffscreenContext> OffscreenContext::Create(Api api, std::string& error) {
    std::unique_ptr<OffscreenContext> c(new OffscreenContext());
    std::string eglError;
    if (c->impl_->TryEgl(api, eglError)) return c;
    // Replacing the Impl frees what the EGL attempt left behind. A leftover EGL context would also
    // make Kind and MakeCurrent take the wrong branch.
    c->impl_ = std::make_unique<Impl>();
    std::string sdlError;
    if (c->impl_->TrySdl(api, sdlError)) return c;
    error = "cannot make an offscreen OpenGL context: " + eglError + "; " + sdlError;
    return nullptr;
}

bool OffscreenContext::MakeCurrent() {
    if (impl_->context != EGL_NO_CONTEXT)
        return eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context);
    return impl_->window && SDL_GL_MakeCurrent(impl_->window, impl_->sdlContext) == 0;
}

const char* OffscreenContext::Kind() const {
    return impl_->context != EGL_NO_CONTEXT ? "EGL" : "SDL";
}

}  // namespace frontend
