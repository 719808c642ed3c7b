// Filling the collection from a wildcard path.

#include "model/model.h"
#include "model/picture_names.h"
#include "platform/fs/find_files.h"

// The folder is put back before each name without adding a separator. Unlike AddPictureFolder,
// names are not filtered: the pattern alone decides.
void TPictoreelModel::AddFolder(const std::string& pattern) {
  const std::string folder = platform::FolderPart(pattern);
  for (const std::string& name : platform::FindFiles(pattern)) AddPictureFile(folder + name);
}

void TPictoreelModel::AddPictureFile(const std::string& fullPath) {
  TPictoreelImage& entry = FImages->Add();
  // Stored directly: a scan never redraws or reinitialises anything.
  entry.SetCaption(platform::FileNamePart(fullPath));
  entry.SetFullCaption(fullPath);
  // Follows SetFullCaption so that the equal path is found there and held once.
  entry.SetThreadedPictureLocation(fullPath);
  // Set last, so the loader is told once, with the path in place.
  entry.SetThreadStatus(stInitialized);
}

void TPictoreelModel::AddPictureFolder(const std::string& folder) {
  // "a" becomes "a/", while "a/" and an empty folder stay unchanged.
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
  for (const std::string& name : platform::FindFiles(prefix + "*")) {
    if (carousel::IsPictureFileName(name)) AddPictureFile(prefix + name);
  }
}
