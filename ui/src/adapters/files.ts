import type { ChosenFile, FileReading } from '../ports/console-ports'

function asBlob(file: ChosenFile): Blob {
  if (!(file instanceof Blob)) throw new TypeError(`${file.name} is not a file`)
  return file
}

export const pageFiles: FileReading = {
  readAsDataUrl: (file) =>
    new Promise<string>((resolve, reject) => {
      const reader = new FileReader()
      reader.onload = () => resolve(String(reader.result))
      reader.onerror = () => reject(reader.error ?? new Error(`Reading ${file.name} failed`))
      reader.readAsDataURL(asBlob(file))
    }),
  createObjectUrl: (file) => URL.createObjectURL(asBlob(file)),
}
