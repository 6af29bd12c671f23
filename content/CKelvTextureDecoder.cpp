#include "content/CKelvTextureDecoder.h"

#include <algorithm>
#include <system_error>

#include "engine/io/IReadFile.h"
#include "engine/video/IImage.h"
#include "engine/video/IVideoDriver.h"

namespace orv::kelv
{
CKelvTextureDecoder::CKelvTextureDecoder(video::IVideoDriver* driver, io::IReadFile* document,
	core::array<SKelvArchiveEntry> entries, u32 threads)
	: Driver(driver), Document(document)
{
	Document->grab();
	threads = std::max<u32>(threads, 1);
	// Two entries a worker: one being decoded, one waiting, so that no worker
	// idles while the read turns the last image into a texture.
	LookAhead = 2 * threads;
	Jobs.reserve(entries.size());
	for (SKelvArchiveEntry& entry : entries)
	{
		Jobs.push_back(std::make_unique<SJob>());
		Jobs.back()->Entry = std::move(entry);
	}
	while (NextToSubmit < Jobs.size() && NextToSubmit < LookAhead)
		submit(NextToSubmit++);
	// Without any worker (the system refused threads) every entry is decoded
	// on the reading thread when it is taken.
	try
	{
		for (u32 i = 0; i < threads; ++i)
			Workers.emplace_back([this] { runWorker(); });
	}
	catch (const std::system_error&)
	{
	}
}

CKelvTextureDecoder::~CKelvTextureDecoder()
{
	{
		std::lock_guard<std::mutex> lock(Mutex);
		Stopping = true;
	}
	WorkReady.notify_all();
	for (std::thread& worker : Workers)
		worker.join();
	for (std::unique_ptr<SJob>& job : Jobs)
		if (job->Image)
			job->Image->drop();
	Document->drop();
}

void CKelvTextureDecoder::submit(size_t index)
{
	SJob& job = *Jobs[index];
	const s32 back = Document->getPos();
	job.Bytes.resize(static_cast<size_t>(std::max<s32>(job.Entry.DataLength, 0)));
	s32 got = 0;
	if (Document->seek(job.Entry.DataOffset) && !job.Bytes.empty())
		got = Document->read(job.Bytes.data(), static_cast<s32>(job.Bytes.size()));
	job.Bytes.resize(static_cast<size_t>(std::max<s32>(got, 0)));
	Document->seek(back);

	{
		std::lock_guard<std::mutex> lock(Mutex);
		job.State = EJS_QUEUED;
		Queue.push_back(index);
	}
	WorkReady.notify_one();
}

void CKelvTextureDecoder::decode(SJob& job)
{
	// The loaders see what they would see through the read's window onto the
	// document: a window of the entry's size, named after the entry.
	job.Log.begin();
	const s32 size = static_cast<s32>(job.Bytes.size());
	u8 none = 0;
	io::IReadFile* memory =
		io::createMemoryReadFile(job.Bytes.empty() ? &none : job.Bytes.data(), size, job.Entry.Name.c_str(), false);
	io::IReadFile* view = io::createLimitReadFile(job.Entry.Name.c_str(), memory, size);
	video::IImage* image = Driver->createImageFromFile(view);
	view->drop();
	memory->drop();
	job.Log.end();
	std::vector<u8>().swap(job.Bytes);

	std::lock_guard<std::mutex> lock(Mutex);
	job.State = EJS_DONE;
	if (job.Abandoned)
	{
		if (image)
			image->drop();
	}
	else
		job.Image = image;
}

void CKelvTextureDecoder::runWorker()
{
	std::unique_lock<std::mutex> lock(Mutex);
	while (true)
	{
		WorkReady.wait(lock, [this] { return Stopping || !Queue.empty(); });
		if (Stopping)
			return;
		SJob& job = *Jobs[Queue.front()];
		Queue.pop_front();
		job.State = EJS_RUNNING;
		lock.unlock();
		decode(job);
		JobDone.notify_all();
		lock.lock();
	}
}

void CKelvTextureDecoder::abandon(size_t index)
{
	SJob& job = *Jobs[index];
	job.Abandoned = true;
	if (job.Image)
	{
		job.Image->drop();
		job.Image = nullptr;
	}
	if (job.State == EJS_QUEUED)
	{
		Queue.erase(std::find(Queue.begin(), Queue.end(), index));
		job.State = EJS_DONE;
	}
}

bool CKelvTextureDecoder::takeImage(s32 dataOffset, video::IImage*& image)
{
	image = nullptr;
	size_t index = NextToTake;
	while (index < Jobs.size() && Jobs[index]->Entry.DataOffset != dataOffset)
		++index;
	if (index == Jobs.size())
		return false;

	// Entries before this one are no longer wanted; keep the look-ahead full.
	NextToSubmit = std::max(NextToSubmit, index);
	while (NextToSubmit < Jobs.size() && NextToSubmit <= index + LookAhead)
		submit(NextToSubmit++);

	SJob& job = *Jobs[index];
	bool decodeHere = false;
	{
		std::unique_lock<std::mutex> lock(Mutex);
		for (size_t i = NextToTake; i < index; ++i)
			abandon(i);
		NextToTake = index + 1;
		if (job.State == EJS_QUEUED)
		{
			Queue.erase(std::find(Queue.begin(), Queue.end(), index));
			job.State = EJS_RUNNING;
			decodeHere = true;
		}
		else
			JobDone.wait(lock, [&job] { return job.State == EJS_DONE; });
	}
	if (decodeHere)
		decode(job);

	{
		std::lock_guard<std::mutex> lock(Mutex);
		image = job.Image;
		job.Image = nullptr;
	}
	// Done jobs are no longer touched by the workers.
	job.Log.replay();
	return true;
}
} // namespace orv::kelv
