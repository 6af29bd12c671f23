// The smallest program that shows a frame the way the player does: an SDL2
// window with an OpenGL context of the given settings, one clear, one swap,
// then it closes again. The cold-start benchmark times it against the
// published player.
//
// Arguments: width height colour-bits depth-bits stencil(0/1) vsync(0/1)
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
	if (argc != 7)
	{
		std::fprintf(stderr, "usage: %s width height colour-bits depth-bits stencil vsync\n", argv[0]);
		return 2;
	}
	const int width = std::atoi(argv[1]);
	const int height = std::atoi(argv[2]);
	const bool highColor = std::atoi(argv[3]) > 16;
	const int depthBits = std::atoi(argv[4]);
	const bool stencil = std::atoi(argv[5]) != 0;
	const bool vsync = std::atoi(argv[6]) != 0;

	if (SDL_Init(SDL_INIT_VIDEO) != 0)
	{
		std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
		return 1;
	}
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	SDL_GL_SetAttribute(SDL_GL_RED_SIZE, highColor ? 8 : 5);
	SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, highColor ? 8 : 6);
	SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, highColor ? 8 : 5);
	SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
	SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
	SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencil ? 8 : 0);
	SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
		SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL);
	SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
	if (!context)
	{
		std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
		SDL_Quit();
		return 1;
	}
	SDL_GL_SetSwapInterval(vsync ? 1 : 0);
	glViewport(0, 0, width, height);
	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	SDL_GL_SwapWindow(window);
	std::puts("frame presented");
	std::fflush(stdout);

	SDL_GL_DeleteContext(context);
	SDL_DestroyWindow(window);
	SDL_Quit();
	return 0;
}
